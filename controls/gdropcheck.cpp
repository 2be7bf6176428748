/*
 * Decides from an Offer alone whether a target takes a drag and with which operation, so it needs
 * no Qt event. Person and event targets take only their own kind from this process, and only as a
 * link. File targets match the name against the filter, then settle the operation from the
 * target's wish, the user's choice and what the source allows.
 */
#include "controls/gdropcheck.h"

namespace {

bool possible(const GDropCheck::Offer& offer, GFileDropOperation operation)
{
    switch (operation) {
    case GFileDropOperation::copy:
        return offer.copyPossible;
    case GFileDropOperation::move:
        return offer.movePossible;
    case GFileDropOperation::link:
        return offer.linkPossible;
    }
    return false;
}

// Records are linked to where they are dropped, never copied or moved.
std::optional<GFileDropOperation> recordOperation(const GDropCheck::Offer& offer)
{
    // With no modifier a record drag is a link. A chosen copy or move is refused, and so is a
    // source that does not allow linking.
    const auto operation = offer.defaultOperation ? GFileDropOperation::link : offer.chosen;
    if (operation != GFileDropOperation::link || !offer.linkPossible)
        return std::nullopt;
    return operation;
}

} // namespace

std::string GDropCheck::lowerCase(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

std::optional<GFileDropOperation> GDropCheck::accepts(const Offer& offer, bool targetEnabled) const
{
    if (!targetEnabled)
        return std::nullopt;
    switch (targetKind) {
    case GDragKind::person:
        if (offer.content != Offer::Content::person || !offer.fromThisProcess)
            return std::nullopt;
        return recordOperation(offer);
    case GDragKind::event:
        if (offer.content != Offer::Content::event || !offer.fromThisProcess)
            return std::nullopt;
        return recordOperation(offer);
    case GDragKind::file:
        break;
    }

    if (offer.content != Offer::Content::file)
        return std::nullopt;
    // The filter is lower-cased too, so the filter "JPG" matches "photo.jpg", while "a.txt"
    // against ".jpg" gives npos and a refusal.
    if (!filter.empty() && lowerCase(offer.fileName).find(lowerCase(filter)) == std::string::npos)
        return std::nullopt;

    const bool copyOrLink = fileOperation != GFileDropOperation::move;
    // A copy target's alternative is link; a link target's is copy. A move target never uses one,
    // since copyOrLink is false for it.
    const auto alternative = fileOperation == GFileDropOperation::copy ? GFileDropOperation::link
                                                                       : GFileDropOperation::copy;
    // With no user choice, the target's own operation is used if the source allows it, else the
    // alternative. A copy target dragged from a link-only source gets link.
    if (offer.defaultOperation) {
        if (possible(offer, fileOperation))
            return fileOperation;
        if (copyOrLink && possible(offer, alternative))
            return alternative;
        return std::nullopt;
    }
    // A user's choice counts only if the target wants it or its alternative and the source allows
    // it. A chosen move on a copy target is refused.
    const bool wanted = offer.chosen == fileOperation
                        || (copyOrLink && offer.chosen == alternative);
    if (!wanted || !possible(offer, offer.chosen))
        return std::nullopt;
    return offer.chosen;
}
