#include "windows/fontdialogstyle.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPointer>

#include <memory>

namespace FontDialogStyle {

QFont asDrawn(const QFont& font)
{
    const QFontInfo drawn(font);
    QFont shown = font;
    shown.setFamily(drawn.family());
    shown.setStyleName(drawn.styleName());
    return shown;
}

namespace {

// The style of the family that the font system picks for the weight and slant, when the family
// offers it by that name (a family without the weight or slant gets its nearest style).
QString nearestStyle(const QString& family, int weight, bool italic)
{
    QFont wanted(family);
    wanted.setWeight(QFont::Weight(weight));
    wanted.setItalic(italic);
    const QString style = QFontInfo(wanted).styleName();
    return QFontDatabase::styles(family).contains(style) ? style : QString();
}

// What the dialog showed last, and the weight and slant the user chose last.
struct Choice {
    QString family;
    int weight = QFont::Normal;
    bool italic = false;
    bool adjusting = false;   // the dialog tells of the style set here, not of one the user chose
};

} // namespace

void keepWeightAndSlantAcrossFamilies(QFontDialog& dialog)
{
    const QFont start = dialog.currentFont();
    auto choice = std::make_shared<Choice>(Choice{start.family(), start.weight(), start.italic()});
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog, choice](const QFont& font) {
        if (font.family() == choice->family) {
            if (!choice->adjusting) {   // a style or a size the user chose
                choice->weight = font.weight();
                choice->italic = font.italic();
            }
            return;
        }
        choice->family = font.family();
        const QString style = nearestStyle(font.family(), choice->weight, choice->italic);
        if (style.isEmpty() || style == font.styleName())
            return;
        // Once the dialog is done with the family's click: setting a font rebuilds its list of
        // families, which is in the middle of handling that click now.
        QMetaObject::invokeMethod(
            &dialog,
            [dialog = QPointer<QFontDialog>(&dialog), choice, font, style] {
                if (!dialog || dialog->currentFont() != font)
                    return;   // the user chose something else meanwhile
                QFont nearest = font;
                nearest.setStyleName(style);
                choice->adjusting = true;
                dialog->setCurrentFont(nearest);
                choice->adjusting = false;
            },
            Qt::QueuedConnection);
    });
}

} // namespace FontDialogStyle
