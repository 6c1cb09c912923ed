// SPDX-License-Identifier: MIT
#pragma once

/// The levels, numbered 0 to kLastLevel; stored level numbers, per-level
/// tables and the level buttons all count this way.
inline constexpr int kLevelCount = 10;
inline constexpr int kLastLevel = kLevelCount - 1;

/// The scenes the game moves between, by their file names.
inline constexpr const char* kSplashScene = "Splash";  // the app's first scene
inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr const char* kLevelSelectionScene = "LevelSelection";
inline constexpr const char* kGamePlayScene = "GamePlayScene";
inline constexpr const char* kQuestionaireScene = "Questionaire";
