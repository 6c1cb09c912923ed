// SPDX-License-Identifier: MIT
#pragma once
#include "platform/reflect/scene_loader.h"

namespace tp::test {

/// Scene loads refuse any content error while this lives. Fixtures of shipped
/// content hold one, so shipped scenes stay free of content errors.
class StrictLoads {
 public:
  StrictLoads() { SceneLoader::setStrict(true); }
  ~StrictLoads() { SceneLoader::setStrict(false); }
  StrictLoads(const StrictLoads&) = delete;
  StrictLoads& operator=(const StrictLoads&) = delete;
};

}  // namespace tp::test
