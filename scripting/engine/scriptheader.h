#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The header of a script file: its first three fields in angle brackets, in the order info,
// description, title. Description and title hold language sections ("English:text:English"); a '^'
// in the description marks a line break. Text before the first '<' and between fields is ignored, so
// the header may stand inside the script's opening comment.
struct ScriptHeader {
    std::string title;
    std::string info;
    std::string description;
};

// Reads the header of the script `fileName` in `folder` into header. The title and description keep
// only the section of the user-interface language (text 2571), else the English one; a title without
// either becomes the file name, and is cut to 39 characters. Fields that are not found keep their
// value. False, with header unchanged, when the file cannot be opened or the name is not a plain
// script name.
bool readScriptHeader(const std::filesystem::path& folder, const std::string& fileName, ScriptHeader& header);

// Words separated by single blanks: white space (line ends included) at both ends removed and every
// run of it between words made one blank.
std::string normalizedWhiteSpace(std::string_view text);
