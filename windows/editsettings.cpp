#include "windows/editsettings.h"

#include "platform/iprofile.h"

#include <string>

GEditSettings editSettings;

namespace {

const std::string application = "EDIT";

} // namespace

void loadEditSettings(IProfile& profile)
{
    editSettings.rectangle = FramePlacement::readRectangle(profile, application);
    editSettings.font = FramePlacement::readFont(profile, application);
    editSettings.relativePaths = int(profile.integerWithKey("RELATIVE", application));
    editSettings.autoFocus = int(profile.integerWithKey("AUTOFOCUS", application));
    editSettings.memoWordWrap = int(profile.integerWithKey("MEMOWW", application));
    editSettings.floating = int(profile.integerWithKey("FLOAT", application));
    editSettings.userListWidths = int(profile.integerWithKey("ULISTMETRIC", application));
    editSettings.eventListWidths = int(profile.integerWithKey("ELISTMETRIC", application));
}

void saveEditSettings(IProfile& profile)
{
    FramePlacement::writeRectangle(profile, application, editSettings.rectangle);
    FramePlacement::writeFont(profile, application, editSettings.font);
    profile.addOrReplaceElementWithKey("RELATIVE", editSettings.relativePaths, application);
    profile.addOrReplaceElementWithKey("AUTOFOCUS", editSettings.autoFocus, application);
    profile.addOrReplaceElementWithKey("MEMOWW", editSettings.memoWordWrap, application);
    profile.addOrReplaceElementWithKey("FLOAT", editSettings.floating, application);
    profile.addOrReplaceElementWithKey("ULISTMETRIC", editSettings.userListWidths, application);
    profile.addOrReplaceElementWithKey("ELISTMETRIC", editSettings.eventListWidths, application);
}
