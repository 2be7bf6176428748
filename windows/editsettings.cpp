/*
 * Holds the edit window's settings in the global editSettings and moves them to and from the
 * profile application "EDIT". The frame rectangle and font go through FramePlacement helpers. The
 * four switches and two packed width pairs are read and written under their own keys.
 */
#include "windows/editsettings.h"

#include "platform/iprofile.h"

#include <cstdint>
#include <limits>
#include <string>

GEditSettings editSettings;

namespace {

const std::string application = "EDIT";

} // namespace

void loadEditSettings(IProfile& profile)
{
    editSettings.rectangle = FramePlacement::readRectangle(profile, application);
    editSettings.font = FramePlacement::readFont(profile, application);
    // Each field's current value is passed as the fallback argument.
    const auto readSwitch = [&](const char* key, int& value) {
        value = FramePlacement::readSwitch(profile, application, key, value);
    };
    // Both halves of a packed pair are widths, so the pair is never negative.
    const auto readPackedWidths = [&](const char* key, int& value) {
        // The field's current value is the fallback, and the range 0 to INT32_MAX keeps the result
        // within int.
        value = int(profile.integerInRange(key, application, 0, std::numeric_limits<std::int32_t>::max(), value));
    };
    readSwitch("RELATIVE", editSettings.relativePaths);
    readSwitch("AUTOFOCUS", editSettings.autoFocus);
    readSwitch("MEMOWW", editSettings.memoWordWrap);
    readSwitch("FLOAT", editSettings.floating);
    readPackedWidths("ULISTMETRIC", editSettings.userListWidths);
    readPackedWidths("ELISTMETRIC", editSettings.eventListWidths);
}

void saveEditSettings(IProfile& profile)
{
    // Writes the same keys and application that the loader reads.
    FramePlacement::writeRectangle(profile, application, editSettings.rectangle);
    FramePlacement::writeFont(profile, application, editSettings.font);
    profile.addOrReplaceElementWithKey("RELATIVE", editSettings.relativePaths, application);
    profile.addOrReplaceElementWithKey("AUTOFOCUS", editSettings.autoFocus, application);
    profile.addOrReplaceElementWithKey("MEMOWW", editSettings.memoWordWrap, application);
    profile.addOrReplaceElementWithKey("FLOAT", editSettings.floating, application);
    profile.addOrReplaceElementWithKey("ULISTMETRIC", editSettings.userListWidths, application);
    profile.addOrReplaceElementWithKey("ELISTMETRIC", editSettings.eventListWidths, application);
}
