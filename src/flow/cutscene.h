// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <utility>
#include <vector>

/// The listed cutscenes in list order: a member's value is its index in the
/// cutscene manager's list `Custscens`. Member names count the levels from 1
/// to 10. The enumeration, its count and its name table are all made from
/// this one list.
#define TP_CUTSCENES(X)                                                                                  \
  X(Level1StartTimeLine) X(Level1SchoolTimeLine)                                                         \
  X(Level2StartTimeLine) X(Level2ClassTimeLine)                                                          \
  X(Level3StartTimeLine) X(Level3ScotterTimeLine) X(Level3EndTimeLine)                                   \
  X(Level4StartTimeLine) X(Level4HitTimeLine) X(Level4EndTimeLine)                                       \
  X(Level5StartTimeLine) X(Level5CookiesTimeLine) X(Level5EndTimeLine)                                   \
  X(Level6StartTimeLine) X(Level6barrelTimeLine) X(Level6EndTimeLine)                                    \
  X(Level7StartTimeLine) X(Level7SkateTimeLine) X(Level7EndtimeLine)                                     \
  X(Level8StartTimeLine) X(Level8petroltimeLine) X(Level8MatchtimeLine) X(Level8EndtimeLine)             \
  X(Level9StartTimeLine) X(Level9PlantTimeLine) X(Level9EndTimeLine)                                     \
  X(Level10StartTimeLine) X(Level10SkullTimeLine) X(Level10EndTimeLine)

#define TP_CUTSCENE_MEMBER(name) name,
enum class Cutscene : int { TP_CUTSCENES(TP_CUTSCENE_MEMBER) };
#undef TP_CUTSCENE_MEMBER

/// Number of members: the expected length of the cutscene list.
#define TP_CUTSCENE_ONE(name) +1
inline constexpr int kCutsceneCount = 0 TP_CUTSCENES(TP_CUTSCENE_ONE);
#undef TP_CUTSCENE_ONE

/// Every member with its name, in value order, for scene files and event lists.
const std::vector<std::pair<std::string, Cutscene>>& cutsceneMembers();
