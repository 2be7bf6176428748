/*
 * Keeps one loader and one saver per SettingsModule and runs them against an IProfile. Loaders run
 * in enum order, and each failure is contained. Savers run in saverOrder, and the first failure
 * stops the rest. loadAllSettings and saveAllSettings open the profile around these runs.
 */
#include "shell/settingsmodules.h"

#include "platform/iexception.h"
#include "platform/iprofile.h"

#include <array>
#include <utility>

namespace {

struct Registration {
    SettingsFunction loader;
    SettingsFunction saver;
};

// Indexed by the module's enum value, so settingsModuleCount must match the number of enum
// members.
std::array<Registration, settingsModuleCount> registrations;

constexpr std::array<SettingsModule, settingsModuleCount> saverOrder{
    SettingsModule::mankind, SettingsModule::tree,   SettingsModule::main,
    SettingsModule::list,    SettingsModule::options, SettingsModule::edit,
    SettingsModule::events,  SettingsModule::search, SettingsModule::scripts,
};

} // namespace

void registerSettings(SettingsModule module, SettingsFunction loader, SettingsFunction saver)
{
    registrations[std::size_t(module)] = {std::move(loader), std::move(saver)};
}

void clearSettingsRegistrations()
{
    // Empties every slot; both run functions skip empty ones.
    registrations = {};
}

void runSettingsLoaders(IProfile& profile)
{
    for (const Registration& registration : registrations) {
        if (!registration.loader)
            continue;
        try {
            registration.loader(profile);
        } catch (const IException&) {
            // The loader's first missing key: the keys after it keep their defaults.
        }
    }
}

void runSettingsSavers(IProfile& profile)
{
    for (const SettingsModule module : saverOrder) {
        const Registration& registration = registrations[std::size_t(module)];
        if (registration.saver)
            registration.saver(profile);
    }
}

void loadAllSettings(const std::string& profileName)
{
    try {
        IProfile profile(profileName);
        runSettingsLoaders(profile);
    } catch (const IException&) {
        // An unreadable profile: every setting keeps its default, without a message.
    }
}

SettingsSaved saveAllSettings(const std::string& profileName)
{
    try {
        IProfile profile(profileName);
        try {
            runSettingsSavers(profile);
        } catch (const IException& saverFailure) {
            // The profile is still flushed, so the keys the earlier savers stored reach the file;
            // a failure of this flush is swallowed, so the saver's reason is the one reported.
            try {
                profile.flush();
            } catch (const IException&) {
            }
            return {false, saverFailure.what()};
        }
        profile.flush();
        return {true, {}};
    } catch (const IException& failure) {
        return {false, failure.what()};
    }
}
