#include "windows/fontdialogstyle.h"

#include <QFont>
#include <QFontDialog>
#include <QFontInfo>
#include <QListView>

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

// The family's name for a weight and slant: the style the font system picks for them.
QString styleNameOf(const QString& family, bool bold, bool italic)
{
    QFont wanted(family);
    wanted.setBold(bold);
    wanted.setItalic(italic);
    return QFontInfo(wanted).styleName();
}

// Makes the style current in the dialog's list of styles, as a click on it does; false when that
// list does not offer it. The dialog's lists are its own: the families, the styles, the sizes.
bool chooseStyle(QFontDialog& dialog, const QString& style, const QString& family)
{
    for (QListView* list : dialog.findChildren<QListView*>()) {
        const auto offered = [list](const QString& entry) {
            QAbstractItemModel* entries = list->model();
            const QModelIndexList found =
                entries->match(entries->index(0, 0), Qt::DisplayRole, entry, 1, Qt::MatchExactly);
            return found.isEmpty() ? QModelIndex() : found.front();
        };
        const QModelIndex entry = offered(style);
        if (entry.isValid() && !offered(family).isValid()) {   // not the list of families
            list->setCurrentIndex(entry);
            return true;
        }
    }
    return false;
}

} // namespace

void keepWeightAndSlantAcrossFamilies(QFontDialog& dialog)
{
    struct Shown {
        QString family;
        bool bold = false;
        bool italic = false;
    };
    const QFont start = dialog.currentFont();
    auto shown = std::make_shared<Shown>(Shown{start.family(), start.bold(), start.italic()});
    QObject::connect(&dialog, &QFontDialog::currentFontChanged, &dialog, [&dialog, shown](const QFont& font) {
        if (font.family() != shown->family && (font.bold() != shown->bold || font.italic() != shown->italic) &&
            chooseStyle(dialog, styleNameOf(font.family(), shown->bold, shown->italic), font.family()))
            return;   // the dialog tells of the font again, with the style chosen now
        *shown = Shown{font.family(), font.bold(), font.italic()};
    });
}

} // namespace FontDialogStyle
