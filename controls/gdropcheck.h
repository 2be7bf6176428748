#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a drag carries or what a drop target takes (codes as stored by the windows that use them).
enum class GDragKind : std::uint8_t { person = 0, event = 1, file = 2 };

// The operation of a drag: how the target takes a dropped file.
enum class GFileDropOperation : std::uint8_t { copy = 1, move = 2, link = 3 };

// How many of the files of one drop a file target takes: the first that passes its filter (a data
// file to open, a picture to show), or every one (attached files).
enum class GFileDropCount : std::uint8_t { firstFile, everyFile };

// The accept test of a drop target, as pure logic: what the drag offers and what the target wants
// decide the operation the drop will have, or a refusal. Only the first item of a drag counts.
struct GDropCheck {
    // What the target sees of a drag.
    struct Offer {
        enum class Content { other, person, event, file };
        Content content = Content::other;
        // Person and event drags: the drag names this process and this run of it. Anything else
        // carries a record that does not live here and is refused.
        bool fromThisProcess = false;
        // File drags: the file's name without its folder.
        std::string fileName;
        // The user chose no operation (no modifier key): the target picks its own.
        bool defaultOperation = true;
        // The operation the user chose by modifier keys, when not the default.
        GFileDropOperation chosen = GFileDropOperation::copy;
        // The operations the source allows.
        bool copyPossible = false;
        bool movePossible = false;
        bool linkPossible = false;
    };

    // What the target takes.
    GDragKind targetKind = GDragKind::person;
    // Files only: a text that the lower-cased file name must contain; empty takes every file.
    std::string filter;
    // Files only: the operation the target wants. A target that wants a copy or a link takes the
    // other as well, since file managers offer one or the other.
    GFileDropOperation fileOperation = GFileDropOperation::copy;

    // The operation of an accepted drop, or nothing when the drag is refused. A disabled target
    // (a window locked while the program is busy) refuses everything.
    std::optional<GFileDropOperation> accepts(const Offer& offer, bool targetEnabled) const;

    // ASCII lower case: the filter test must not change with the user's locale.
    static std::string lowerCase(std::string text);
};
