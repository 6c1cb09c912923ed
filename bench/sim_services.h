// SPDX-License-Identifier: MIT
// The services of a sim run, for benches that load shipped scenes.
#pragma once
#include <filesystem>
#include <string>

#include "app/app_setup.h"

namespace bench {

/// Starts the services with a fresh settings folder of `name` under the temp
/// directory, and stops them and removes the folder at the end.
struct SimServices {
  std::filesystem::path data;
  explicit SimServices(const std::string& name) : data(std::filesystem::temp_directory_path() / name) {
    std::filesystem::remove_all(data);
    tp::app::startServices({data, false, false});
  }
  ~SimServices() {
    tp::app::stopServices();
    std::filesystem::remove_all(data);
  }
  SimServices(const SimServices&) = delete;
  SimServices& operator=(const SimServices&) = delete;
};

}  // namespace bench
