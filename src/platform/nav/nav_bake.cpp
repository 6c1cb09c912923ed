// SPDX-License-Identifier: MIT
#include "platform/nav/nav_bake.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace tp {
namespace {

// Stores prebuilt meshes as one flat byte block and reads them back. The layout is this 8-byte
// mark, a 32-bit entry count, then a 64-bit key, a 64-bit size and the mesh bytes for each entry.
// Values are copied as they lie in memory, so the file has the byte order of the machine that
// wrote it. encode and decode must change together, and the cache loads files through decode.
constexpr char kMagic[8] = {'T', 'P', 'N', 'A', 'V', 'B', 'K', '1'};

void putBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t size) {
  const std::size_t at = out.size();
  out.resize(at + size);
  // An empty mesh may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (size) std::memcpy(out.data() + at, data, size);
}

template <class T>
void put(std::vector<std::uint8_t>& out, const T& value) {
  putBytes(out, &value, sizeof(T));
}

template <class T>
bool get(std::span<const std::uint8_t> in, std::size_t& at, T& value) {
  // Callers keep `at` within the input, so the subtraction cannot wrap around.
  if (in.size() - at < sizeof(T)) return false;
  std::memcpy(&value, in.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

}  // namespace

const NavBake::Entry* NavBake::find(std::uint64_t key) const {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == key; });
  return it == entries.end() ? nullptr : &*it;
}

void NavBake::put(Entry entry) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.key == entry.key; });
  // Replacing in place keeps keys unique and the order of the entries unchanged.
  if (it != entries.end()) *it = std::move(entry);
  else entries.push_back(std::move(entry));
}

std::vector<std::uint8_t> NavBake::encode() const {
  // Sums the exact size up front: one entry with a 100-byte mesh takes 8 + 4 + 16 + 100 = 128
  // bytes.
  std::size_t size = sizeof kMagic + sizeof(std::uint32_t);
  for (const Entry& e : entries) size += 2 * sizeof(std::uint64_t) + e.mesh.size();
  std::vector<std::uint8_t> out;
  out.reserve(size);
  putBytes(out, kMagic, sizeof kMagic);
  // The tp:: is needed because the member put hides the helper of the same name.
  tp::put(out, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& e : entries) {
    tp::put(out, e.key);
    tp::put(out, static_cast<std::uint64_t>(e.mesh.size()));
    putBytes(out, e.mesh.data(), e.mesh.size());
  }
  return out;
}

std::shared_ptr<const NavBake> NavBake::decode(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return nullptr;
  std::size_t at = sizeof kMagic;
  std::uint32_t count = 0;
  if (!get(bytes, at, count)) return nullptr;
  auto bake = std::make_shared<NavBake>();
  for (std::uint32_t i = 0; i < count; ++i) {
    Entry e;
    std::uint64_t size = 0;
    // Compares the size with the bytes left instead of adding it to `at`, since a huge size from a
    // damaged file could overflow the sum.
    if (!get(bytes, at, e.key) || !get(bytes, at, size) || bytes.size() - at < size) return nullptr;
    e.mesh.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + size));
    at += size;
    bake->entries.push_back(std::move(e));
  }
  // Leftover bytes mean the count and the contents disagree, so the whole block is refused.
  if (at != bytes.size()) return nullptr;
  return bake;
}

bool NavBake::write(const std::filesystem::path& file) const {
  const std::vector<std::uint8_t> bytes = encode();
  std::error_code ec;
  // The error code is not examined: if the folder is missing, opening the file fails and the check
  // below reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the check after it also catches a write that fails late, as on
  // a full disk.
  out.close();
  if (!out) {
    error("navmesh bake could not be written to " + file.string());
    return false;
  }
  return true;
}

AssetCache<const NavBake>& NavBake::cache() {
  static AssetCache<const NavBake> bakes(
      "navmesh", ".navmesh",
      [](const std::string& name, const std::filesystem::path& file) -> std::shared_ptr<const NavBake> {
        std::error_code ec;
        // A missing file is normal and gives null silently; only a file that exists but cannot be
        // decoded earns the warning.
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) return nullptr;
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto bake = in.bad() ? nullptr : decode(bytes);
        if (!bake) warning("navmesh bake of scene '" + name + "' (navmesh/" + name + ".navmesh) is not one; ignored");
        return bake;
      });
  return bakes;
}

}  // namespace tp
