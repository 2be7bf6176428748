#pragma once

#include <functional>
#include <string>

class IProfile;

// The modules that keep settings in the profile, each with one loader and one saver. The loaders
// run once at start-up in this enum's order; the savers run once at the end in another order
// (GMankind, GManTree, MAIN, LIST, OPTIONS, EDIT, GEvents, SEARCH, REXXSCRIPTS/REXX). A module whose
// window does not exist yet simply has no functions registered.
enum class SettingsModule { main, mankind, tree, list, edit, events, scripts, options, search };
constexpr int settingsModuleCount = 9;

using SettingsFunction = std::function<void(IProfile&)>;

// Replaces the loader and saver of a module (either may be empty).
void registerSettings(SettingsModule module, SettingsFunction loader, SettingsFunction saver);
void clearSettingsRegistrations();

// Runs every loader in loader order. A loader reads its keys one by one and stops at the first
// missing one (the profile throws IException); that is caught here, so the keys after it keep their
// defaults and the next loader still runs.
void runSettingsLoaders(IProfile& profile);

// Runs the savers in saver order; the first IException ends the saving and is passed on, so the
// savers before it have stored their keys and the later ones have not.
void runSettingsSavers(IProfile& profile);

// Start-up: opens the profile and runs the loaders. A profile that cannot be opened skips every
// loader silently.
void loadAllSettings(const std::string& profileName);

// Whether every setting reached the profile; when not, why, in the profile's words.
struct SettingsSaved {
    bool saved = false;
    std::string reason;
    explicit operator bool() const { return saved; }
};

// Shut-down: opens the profile again, runs the savers and writes the file. Not saved when anything
// failed (the caller tells the user why); what the savers before the failure stored is still written.
SettingsSaved saveAllSettings(const std::string& profileName);
