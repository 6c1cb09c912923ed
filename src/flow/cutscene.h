// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <utility>
#include <vector>

/// The listed cutscenes; a member's value is its index in the cutscene
/// manager's list `Custscens`. Member names count the levels from 1 to 10.
enum class Cutscene : int {
  Level1StartTimeLine = 0,
  Level1SchoolTimeLine = 1,
  Level2StartTimeLine = 2,
  Level2ClassTimeLine = 3,
  Level3StartTimeLine = 4,
  Level3ScotterTimeLine = 5,
  Level3EndTimeLine = 6,
  Level4StartTimeLine = 7,
  Level4HitTimeLine = 8,
  Level4EndTimeLine = 9,
  Level5StartTimeLine = 10,
  Level5CookiesTimeLine = 11,
  Level5EndTimeLine = 12,
  Level6StartTimeLine = 13,
  Level6barrelTimeLine = 14,
  Level6EndTimeLine = 15,
  Level7StartTimeLine = 16,
  Level7SkateTimeLine = 17,
  Level7EndtimeLine = 18,
  Level8StartTimeLine = 19,
  Level8petroltimeLine = 20,
  Level8MatchtimeLine = 21,
  Level8EndtimeLine = 22,
  Level9StartTimeLine = 23,
  Level9PlantTimeLine = 24,
  Level9EndTimeLine = 25,
  Level10StartTimeLine = 26,
  Level10SkullTimeLine = 27,
  Level10EndTimeLine = 28,
};

/// Number of members: the expected length of the cutscene list.
inline constexpr int kCutsceneCount = 29;

/// Every member with its name, in value order, for scene files and event lists.
const std::vector<std::pair<std::string, Cutscene>>& cutsceneMembers();
