// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/store/settings_store.h"
#include "platform/store/store_test_support.h"

namespace tp {
namespace {

using test::TempDir;

// Values and the file they are kept in.

TEST(SettingsStoreValues, AbsentKeysReadAsTheGivenDefault) {
  // Built without a path, the store lives in memory, so these value tests need no folder and start
  // empty.
  SettingsStore store;
  EXPECT_EQ(store.getInt("Cash", 1000), 1000);
  EXPECT_EQ(store.getInt("Activity"), 0);
  EXPECT_EQ(store.getString("CurrentEnv", "forest"), "forest");
  EXPECT_EQ(store.getString("ModePref"), "");
  EXPECT_FALSE(store.hasKey("Cash"));
}

TEST(SettingsStoreValues, IntsRoundTripOverTheWholeRange) {
  SettingsStore store;
  for (int v : {0, 1, -1, 1000, INT_MAX, INT_MIN}) {
    store.setInt("Cash", v);
    // The default 42 is not among the tested values, so a lost write cannot pass for a successful
    // read.
    EXPECT_EQ(store.getInt("Cash", 42), v);
  }
}

TEST(SettingsStoreValues, AnEmptyStringIsAStoredValueNotAnAbsentKey) {
  SettingsStore store;
  store.setString("CurrentEnv", "");
  EXPECT_TRUE(store.hasKey("CurrentEnv"));
  // If absence were judged by an empty result, this would return "fallback".
  EXPECT_EQ(store.getString("CurrentEnv", "fallback"), "");
}

TEST(SettingsStoreValues, ASetOverwritesAndADeleteRestoresTheDefault) {
  SettingsStore store;
  store.setInt("Activity", 3);
  store.setInt("Activity", 5);
  EXPECT_EQ(store.getInt("Activity"), 5);
  store.setString("ModePref", "easy");
  store.setString("ModePref", "hard");
  EXPECT_EQ(store.getString("ModePref"), "hard");

  store.deleteKey("Activity");
  EXPECT_FALSE(store.hasKey("Activity"));
  EXPECT_EQ(store.getInt("Activity", 7), 7);
  store.deleteKey("Activity");  // absent: nothing happens
  EXPECT_EQ(store.getString("ModePref"), "hard");
}

TEST(SettingsStoreValues, AValueReadAsTheOtherTypeGivesTheDefault) {
  SettingsStore store;
  store.setString("Cash", "1000");
  // The text "1000" is not parsed into a number: the stored type decides, and the key still counts
  // as present.
  EXPECT_EQ(store.getInt("Cash", -5), -5);
  EXPECT_TRUE(store.hasKey("Cash"));

  store.setInt("Cash", 1200);  // a set of the other type replaces value and type
  EXPECT_EQ(store.getInt("Cash", -5), 1200);
  EXPECT_EQ(store.getString("Cash", "none"), "none");
}

TEST(SettingsStoreValues, KeysAndValuesWithQuotesSemicolonsAndUnicodeRoundTrip) {
  // Each string serves both as a key and as a value. They would break SQL built by joining
  // strings, placeholders that get expanded, or text that ends at the first zero byte. The length
  // 10 is given explicitly because a plain literal would stop after "nul".
  const std::string tricky[] = {
      "it's",
      "\"quoted\"",
      "x'); DROP TABLE settings; --",
      "a; b; c",
      "%s %d ?1 :key @v $x",
      "back\\slash",
      "line\nbreak\ttab",
      "Ünïcødé ключ 键 🎮",
      std::string("nul\0inside", 10),
      "",
  };
  TempDir dir;
  {
    SettingsStore store(dir / "settings.db");
    for (size_t i = 0; i < std::size(tricky); ++i) {
      // Each key holds the next string in the list, so a mix-up of key and value shows. The last
      // key, the empty string at index 9, wraps round to "it's".
      store.setString(tricky[i], tricky[(i + 1) % std::size(tricky)]);
      // The prefix keeps the integers under keys of their own; without it this call would replace
      // the string just stored.
      store.setInt("int:" + tricky[i], static_cast<int>(i));
    }
  }
  // A new store on the same file, so the values come from disk and not from anything the first one
  // held in memory.
  SettingsStore store(dir / "settings.db");
  for (size_t i = 0; i < std::size(tricky); ++i) {
    EXPECT_EQ(store.getString(tricky[i], "absent"), tricky[(i + 1) % std::size(tricky)])
        << "key #" << i;
    EXPECT_EQ(store.getInt("int:" + tricky[i], -1), static_cast<int>(i)) << "key #" << i;
  }
  // "nul\0inside" is its own key, not "nul".
  EXPECT_FALSE(store.hasKey("nul"));
}

TEST(SettingsStoreFile, ValuesSurviveClosingAndReopening) {
  TempDir dir;
  {
    SettingsStore store(dir / "settings.db");
    EXPECT_FALSE(store.inMemory());
    store.setInt("UnlockedLevel", 4);
    store.setString("CurrentEnv", "night");
    store.setInt("Beards", 1);
    // A delete has to reach the file too; otherwise "Beards" would return with its value 1 after
    // reopening.
    store.deleteKey("Beards");
  }
  SettingsStore store(dir / "settings.db");
  EXPECT_EQ(store.getInt("UnlockedLevel"), 4);
  EXPECT_EQ(store.getString("CurrentEnv"), "night");
  EXPECT_FALSE(store.hasKey("Beards"));
}

TEST(SettingsStoreFile, AWriteIsSeenAtOnceByAnotherStoreOnTheSameFile) {
  TempDir dir;
  SettingsStore writer(dir / "settings.db");
  SettingsStore reader(dir / "settings.db");
  // A reader that cached this 0, or kept a read transaction open after it, would miss the 6
  // written next.
  EXPECT_EQ(reader.getInt("Activity"), 0);  // a read before the write must not stick
  writer.setInt("Activity", 6);
  EXPECT_EQ(reader.getInt("Activity"), 6);
  writer.deleteKey("Activity");
  EXPECT_FALSE(reader.hasKey("Activity"));
}

TEST(SettingsStoreFile, AnInMemoryStoreWritesNoFile) {
  TempDir dir;
  {
    SettingsStore store;
    EXPECT_TRUE(store.inMemory());
    store.setInt("Activity", 2);
    EXPECT_EQ(store.getInt("Activity"), 2);
  }
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  // The temporary store shares nothing with the one above, which held 2 under the same key.
  EXPECT_EQ(SettingsStore().getInt("Activity", -1), -1);  // a new in-memory store is empty
}

// Transactions.

TEST(SettingsStoreTransaction, WritesAreVisibleInsideAndCommittedTogether) {
  TempDir dir;
  SettingsStore store(dir / "settings.db");
  SettingsStore other(dir / "settings.db");
  // Two stores on one file play two programs: `other` looks at the database while the first still
  // has uncommitted writes.
  bool committed = store.transaction([&] {
    store.setInt("Activity", 3);
    store.setInt("UnlockedLevel", 3);
    EXPECT_EQ(store.getInt("Activity"), 3);  // the writer sees its pending write
    EXPECT_FALSE(other.hasKey("Activity"));  // nobody else does before the commit
  });
  EXPECT_TRUE(committed);
  EXPECT_EQ(other.getInt("Activity"), 3);
  EXPECT_EQ(other.getInt("UnlockedLevel"), 3);
}

TEST(SettingsStoreTransaction, AThrowRollsBackEveryWriteAndPassesTheExceptionOn) {
  SettingsStore store;
  store.setInt("Cash", 1000);
  EXPECT_THROW(store.transaction([&] {
    store.setInt("Cash", 2000);
    store.setString("ModePref", "hard");
    throw std::runtime_error("bad scene data");
  }),
               std::runtime_error);
  // The rollback restores the earlier value 1000 rather than removing the key, while "ModePref",
  // first set inside the transaction, is gone altogether.
  EXPECT_EQ(store.getInt("Cash"), 1000);
  EXPECT_FALSE(store.hasKey("ModePref"));
  // The store is usable afterwards, and a new transaction commits.
  EXPECT_TRUE(store.transaction([&] { store.setInt("Cash", 3000); }));
  EXPECT_EQ(store.getInt("Cash"), 3000);
}

TEST(SettingsStoreTransaction, ANestedTransactionJoinsTheOuterOne) {
  SettingsStore store;
  EXPECT_THROW(store.transaction([&] {
    store.setInt("Activity", 1);
    // The inner call reports true although nothing is final yet. SQLite cannot nest BEGIN, so the
    // inner writes belong to the outer transaction, and its later failure undoes them.
    EXPECT_TRUE(store.transaction([&] { store.setInt("UnlockedLevel", 1); }));
    throw std::runtime_error("outer fails");
  }),
               std::runtime_error);
  EXPECT_FALSE(store.hasKey("Activity"));
  EXPECT_FALSE(store.hasKey("UnlockedLevel"));  // the inner writes went with the outer ones
}

// Another process holding the write lock (a second copy of the game, say) makes a write wait
// for the busy timeout and then fail: the write is dropped with an error line, nothing stops.
TEST(SettingsStoreContention, AWriteBlockedByAnotherWriterIsDroppedWithAnErrorLine) {
  TempDir dir;
  SettingsStore holder(dir / "settings.db");
  SettingsStore blocked(dir / "settings.db");
  ScopedLogCapture log;
  // Starts as true so that the false expected below can come only from the blocked transaction.
  bool blockedCommitted = true;
  // Everything runs on one thread, so the holder cannot commit while the lambda is busy. Both
  // attempts by `blocked` are bound to wait out their timeout, and this test takes that long.
  holder.transaction([&] {
    holder.setInt("Activity", 1);
    blocked.setInt("Cash", 5);
    blockedCommitted = blocked.transaction([&] { blocked.setInt("Cash", 6); });
  });
  EXPECT_FALSE(blockedCommitted);
  EXPECT_FALSE(blocked.hasKey("Cash"));
  // The holder's own write is unaffected and becomes visible once its transaction has ended.
  EXPECT_EQ(blocked.getInt("Activity"), 1);
  // One line comes from the single write and one from the transaction that could not start.
  // Running the transaction's body anyway would attempt a third write and add another line.
  EXPECT_EQ(log.errorCount(), 2);
  EXPECT_TRUE(log.contains("could not write \"Cash\""));
  EXPECT_TRUE(log.contains("could not start a transaction"));
}

}  // namespace
}  // namespace tp
