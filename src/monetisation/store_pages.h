// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <string_view>

/// The outside pages the game opens: its own store pages, the maker's other
/// apps and the privacy policy. They are opened through tp::os::openAddress,
/// which refuses anything that is not a plain web address or store link.
namespace storepages {

/// The app's package identifier in both stores.
inline constexpr std::string_view kPackageId = "com.trespassgames.trespass";
/// The maker's list of apps in the Android app store.
inline constexpr std::string_view kMakerApps = "https://play.google.com/store/apps/developer?id=Trespass+Games";
/// The privacy policy document.
inline constexpr std::string_view kPrivacyPolicy = "https://trespassgames.example.com/trespass/privacy-policy";

/// The Android app store's details page of this app (query key `id`).
std::string androidStorePage();
/// The alternative store's link to this app (query key `p`).
std::string alternativeStorePage();

}  // namespace storepages
