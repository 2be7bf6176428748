/*
 * Keeps the shell's MAIN settings in globals and copies them between those globals and an
 * IProfile. Loading reads each key within its setting range, saving writes every key back, and the
 * setters change single switches. The date format is taken first from the locale, and a DATE key
 * may then override it.
 */
#include "shell/mainsettings.h"

#include "database/gdate.h"
#include "platform/dosservices.h"
#include "platform/iexception.h"
#include "platform/iprofile.h"
#include "platform/settingranges.h"

#include <string>

IRectangle mainWindowRect;
int mainWindowMaximized = 0;
int reopenEditWindow = 0;
int personListWasOpen = 0;
int eventWindowWasOpen = 0;
int toolBarOnTop = 1;
int toolBarVisible = 1;
int backupOnSave = 1;
std::atomic<int> impPresOption = 0;
int flatToolButtons = 1;

namespace {

constexpr const char* application = "MAIN";
// Null until setFlatToolButtonsHook installs one; until then setFlatToolButtons changes only the
// global.
void (*restyleToolButtons)(int flat) = nullptr;

int readCoordinate(IProfile& profile, const char* key)
{
    return int(profile.integerInRange(key, SettingRange::lowestCoordinate, SettingRange::highestCoordinate, 0));
}

// Reads a switch into `value`, which holds its default.
void readSwitch(IProfile& profile, const char* key, int& value)
{
    // The current value is passed as the fallback, so each global must already hold its default
    // before loading, as the definitions and resetMainSettings set it.
    value = int(profile.integerInRange(key, SettingRange::lowestSwitch, SettingRange::highestSwitch, value));
}

} // namespace

void resetMainSettings()
{
    mainWindowRect = {};
    mainWindowMaximized = 0;
    reopenEditWindow = 0;
    personListWasOpen = 0;
    eventWindowWasOpen = 0;
    toolBarOnTop = 1;
    toolBarVisible = 1;
    backupOnSave = 1;
    impPresOption = 0;
    flatToolButtons = 1;
}

void initDateFormat()
{
    const CountryDateFormat country = DosQueryCtryInfo();
    // The cast makes a byte above 127 compare as 128 to 255, not as a negative char; only 0x21 to
    // 0x7E are kept, so a blank or control separator becomes '.'.
    const auto separator = static_cast<unsigned char>(country.separator);
    dateSeparator = separator > ' ' && separator < 0x7F ? country.separator : '.';
    if (country.order == 'D' || country.order == 'M' || country.order == 'Y')
        dateOrder = country.order;
}

void validateDateFormat(char separator, char order)
{
    // Each character is checked on its own: "-Q" gives separator '-' and order 'D'.
    dateSeparator = separator == '.' || separator == '-' || separator == '/' || separator == 'x' ? separator : '.';
    dateOrder = order == 'D' || order == 'M' || order == 'Y' ? order : 'D';
}

void loadMainSettings(IProfile& profile)
{
    profile.setDefaultApplicationName(application);
    // DATE has its own try, so its absence does not stop the keys after it; only a two-character
    // value such as "/M" is taken.
    try {
        const std::string date = profile.elementWithKey("DATE");
        if (date.size() == 2)
            validateDateFormat(date[0], date[1]);
    } catch (const IException&) {
        // No DATE: the locale's format stays.
    }
    // The rectangle is assigned only after all four reads succeed, so a missing MINX throws before
    // mainWindowRect changes.
    const int maxY = readCoordinate(profile, "MAXY");
    const int maxX = readCoordinate(profile, "MAXX");
    const int minY = readCoordinate(profile, "MINY");
    const int minX = readCoordinate(profile, "MINX");
    mainWindowRect = IRectangle(minX, minY, maxX, maxY);
    readSwitch(profile, "MAXED", mainWindowMaximized);
    readSwitch(profile, "EDIT", reopenEditWindow);
    readSwitch(profile, "LIST", personListWasOpen);
    readSwitch(profile, "EVNT", eventWindowWasOpen);
    readSwitch(profile, "BBARTOP", toolBarOnTop);
    readSwitch(profile, "BBARVIS", toolBarVisible);
    readSwitch(profile, "DOBACKUP", backupOnSave);
    // The switch is read through a plain int because readSwitch takes an int reference, which the
    // atomic cannot bind to; the atomic is stored once, at the end.
    int keepsLeftovers = impPresOption;
    readSwitch(profile, "IMPPRES", keepsLeftovers);
    impPresOption = keepsLeftovers;
    readSwitch(profile, "BLB", flatToolButtons);
}

void saveMainSettings(IProfile& profile)
{
    profile.setDefaultApplicationName(application);
    // Two characters, separator then order (for example ".D"), the form loadMainSettings accepts.
    profile.addOrReplaceElementWithKey("DATE", std::string{dateSeparator, dateOrder});
    profile.addOrReplaceElementWithKey("MINX", mainWindowRect.minX);
    profile.addOrReplaceElementWithKey("MINY", mainWindowRect.minY);
    profile.addOrReplaceElementWithKey("MAXX", mainWindowRect.maxX);
    profile.addOrReplaceElementWithKey("MAXY", mainWindowRect.maxY);
    profile.addOrReplaceElementWithKey("MAXED", mainWindowMaximized);
    profile.addOrReplaceElementWithKey("EDIT", reopenEditWindow);
    profile.addOrReplaceElementWithKey("LIST", personListWasOpen);
    profile.addOrReplaceElementWithKey("EVNT", eventWindowWasOpen);
    profile.addOrReplaceElementWithKey("BBARTOP", toolBarOnTop);
    profile.addOrReplaceElementWithKey("BBARVIS", toolBarVisible);
    profile.addOrReplaceElementWithKey("DOBACKUP", backupOnSave);
    profile.addOrReplaceElementWithKey("IMPPRES", impPresOption.load());
    profile.addOrReplaceElementWithKey("BLB", flatToolButtons);
}

void setBackupOnSave(int value)
{
    backupOnSave = value;
}

int getBackupOnSave()
{
    return backupOnSave;
}

void setImpPresOption(int value)
{
    impPresOption = value;
}

int getImpPresOption()
{
    return impPresOption;
}

void setFlatToolButtons(int value)
{
    flatToolButtons = value;
    if (restyleToolButtons)
        restyleToolButtons(value);
}

int getFlatToolButtons()
{
    return flatToolButtons;
}

void setFlatToolButtonsHook(void (*restyle)(int flat))
{
    restyleToolButtons = restyle;
}
