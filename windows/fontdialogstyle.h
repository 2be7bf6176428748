#pragma once

class QFont;
class QFontDialog;

// Faces name their styles as they please ("Regular", "Book", "Roman"), and the font dialog goes by a
// style's name: offered a font whose style it cannot find by name, or a family without the style
// name chosen so far, it lands on whichever style its list begins with, which may be an oblique one.
// The program keeps a font's weight and slant, so these find a style by those.
namespace FontDialogStyle {

// The font as the font system draws it (an installed face that stands in for a missing one
// included), with the style name that face gives its weight and slant ("Book" for DejaVu Sans
// upright), which the dialog's list of styles knows.
QFont asDrawn(const QFont& font);

// When the user picks another family, the dialog goes on with that family's style nearest to the
// weight and slant last chosen (the dialog's first font, or the style the user last clicked), not
// with its first style. A style the user clicks is never changed.
void keepWeightAndSlantAcrossFamilies(QFontDialog& dialog);

} // namespace FontDialogStyle
