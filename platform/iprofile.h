#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// The settings profile: applications (sections) holding keys with text values, kept in a text file.
// Every value is stored as text; integers are written in decimal and parsed without the locale.
// Reading a key that is missing, or an integer that cannot be parsed, throws, which is what lets a
// settings loader stop at its first missing key. Changes are kept in memory and written atomically
// (temporary file beside it, then rename) by flush() and, failures swallowed, by the destructor.
//
// File format, one line each, '#' lines ignored:
//   [APPLICATION]
//   KEY=value
// with '\\', '\n', '\r', '\t', '\xHH' escapes for backslash and control bytes (and '=', '[', ']' in
// names), so that any value without a 0 byte round-trips.
class IProfile {
public:
    // A plain name ("ORVAN.INI") lives in the user's configuration folder; a path with a '/' is
    // used as given. A missing file is an empty profile; a file that cannot be read throws.
    explicit IProfile(const std::string& name);
    ~IProfile();
    IProfile(const IProfile&) = delete;
    IProfile& operator=(const IProfile&) = delete;

    // $XDG_CONFIG_HOME, else ~/.config, created when missing.
    static std::filesystem::path configFolder();
    const std::filesystem::path& path() const { return filePath; }

    // Calls that leave out the application use the default one.
    void setDefaultApplicationName(const std::string& application);
    const std::string& defaultApplicationName() const { return defaultApplication; }

    long integerWithKey(const std::string& key) const;
    long integerWithKey(const std::string& key, const std::string& application) const;
    // A setting that has a valid range: the stored integer when it lies within lowest to highest,
    // else `fallback` (also for a text that is no integer), so that a damaged or hand-edited
    // profile can neither break a window nor be written back. A missing key still throws.
    long integerInRange(const std::string& key, long lowest, long highest, long fallback) const;
    long integerInRange(const std::string& key, const std::string& application, long lowest, long highest,
                        long fallback) const;
    std::string elementWithKey(const std::string& key) const;
    std::string elementWithKey(const std::string& key, const std::string& application) const;
    bool containsKeyName(const std::string& key, const std::string& application) const;
    bool containsApplication(const std::string& application) const;
    // The keys of an application in the order they were first written (the file's order).
    std::vector<std::string> keys(const std::string& application) const;

    void addOrReplaceElementWithKey(const std::string& key, long value);
    void addOrReplaceElementWithKey(const std::string& key, long value, const std::string& application);
    void addOrReplaceElementWithKey(const std::string& key, const std::string& value);
    void addOrReplaceElementWithKey(const std::string& key, const std::string& value,
                                    const std::string& application);
    // Overloads that keep string literals and small integers from picking the wrong form.
    void addOrReplaceElementWithKey(const std::string& key, const char* value)
    {
        addOrReplaceElementWithKey(key, std::string(value));
    }
    void addOrReplaceElementWithKey(const std::string& key, int value)
    {
        addOrReplaceElementWithKey(key, long(value));
    }
    void addOrReplaceElementWithKey(const std::string& key, int value, const std::string& application)
    {
        addOrReplaceElementWithKey(key, long(value), application);
    }

    void deleteElementWithKey(const std::string& key, const std::string& application);
    void deleteElementsWithApplication(const std::string& application);

    // Writes the profile if it changed; throws ISystemError when it cannot be written.
    void flush();

private:
    struct Application {
        std::vector<std::string> order;
        std::map<std::string, std::string> values;
    };

    const std::string* find(const std::string& key, const std::string& application) const;
    void load();
    std::string serialize() const;

    std::filesystem::path filePath;
    std::string defaultApplication;
    std::vector<std::string> applicationOrder;
    std::map<std::string, Application> applications;
    bool dirty = false;
};
