// SPDX-License-Identifier: MIT
#include "flow/cutscene.h"

const std::vector<std::pair<std::string, Cutscene>>& cutsceneMembers() {
  using C = Cutscene;
  static const std::vector<std::pair<std::string, Cutscene>> members = {
      {"Level1StartTimeLine", C::Level1StartTimeLine},     {"Level1SchoolTimeLine", C::Level1SchoolTimeLine},
      {"Level2StartTimeLine", C::Level2StartTimeLine},     {"Level2ClassTimeLine", C::Level2ClassTimeLine},
      {"Level3StartTimeLine", C::Level3StartTimeLine},     {"Level3ScotterTimeLine", C::Level3ScotterTimeLine},
      {"Level3EndTimeLine", C::Level3EndTimeLine},         {"Level4StartTimeLine", C::Level4StartTimeLine},
      {"Level4HitTimeLine", C::Level4HitTimeLine},         {"Level4EndTimeLine", C::Level4EndTimeLine},
      {"Level5StartTimeLine", C::Level5StartTimeLine},     {"Level5CookiesTimeLine", C::Level5CookiesTimeLine},
      {"Level5EndTimeLine", C::Level5EndTimeLine},         {"Level6StartTimeLine", C::Level6StartTimeLine},
      {"Level6barrelTimeLine", C::Level6barrelTimeLine},   {"Level6EndTimeLine", C::Level6EndTimeLine},
      {"Level7StartTimeLine", C::Level7StartTimeLine},     {"Level7SkateTimeLine", C::Level7SkateTimeLine},
      {"Level7EndtimeLine", C::Level7EndtimeLine},         {"Level8StartTimeLine", C::Level8StartTimeLine},
      {"Level8petroltimeLine", C::Level8petroltimeLine},   {"Level8MatchtimeLine", C::Level8MatchtimeLine},
      {"Level8EndtimeLine", C::Level8EndtimeLine},         {"Level9StartTimeLine", C::Level9StartTimeLine},
      {"Level9PlantTimeLine", C::Level9PlantTimeLine},     {"Level9EndTimeLine", C::Level9EndTimeLine},
      {"Level10StartTimeLine", C::Level10StartTimeLine},   {"Level10SkullTimeLine", C::Level10SkullTimeLine},
      {"Level10EndTimeLine", C::Level10EndTimeLine},
  };
  return members;
}
