// SPDX-License-Identifier: MIT
#include "flow/cutscene.h"

// Builds the table on the first call, pairing each listed name as text with its enumerator, and
// returns that same vector afterwards.
const std::vector<std::pair<std::string, Cutscene>>& cutsceneMembers() {
#define TP_CUTSCENE_ENTRY(name) {#name, Cutscene::name},
  static const std::vector<std::pair<std::string, Cutscene>> members = {TP_CUTSCENES(TP_CUTSCENE_ENTRY)};
#undef TP_CUTSCENE_ENTRY
  return members;
}
