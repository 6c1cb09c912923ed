// SPDX-License-Identifier: MIT
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"

namespace tp::test {

/// An engine, empty texture and material caches, default render settings,
/// and a private materials folder that a test can write files into.
class RenderTest : public ::testing::Test {
 protected:
  RenderTest() {
    dir = std::filesystem::temp_directory_path() /
          ("tp_render_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Texture::cache().clear();
    Material::cache().setDirectory(dir);
    RenderSettings::reset();
  }
  ~RenderTest() override {
    Material::cache().setDirectory({});
    Texture::cache().setDirectory({});
    RenderSettings::reset();
    std::filesystem::remove_all(dir);
  }
  void writeMaterial(const std::string& name, const std::string& json) {
    std::ofstream(dir / (name + ".json")) << json;
  }

  Engine engine;
  std::filesystem::path dir;
};

}  // namespace tp::test
