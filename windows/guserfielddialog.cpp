/*
 * Builds a modal dialog with a name entry, four radio buttons for the field type, and OK and
 * Cancel, laid out on a cell canvas and centred over the owner. The constructor shows the given
 * name and type. accept copies the entry's text and the checked button's number back into name and
 * type, which the caller reads after showModally returns 1. OK is disabled while the name entry is
 * empty. With TypeChoice::fixed the type buttons are disabled, so accept takes back the type they
 * were loaded with.
 */
#include "windows/guserfielddialog.h"

#include "platform/gui/ifont.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "windows/groupboxcells.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned long nameGroupText = 2822;
constexpr unsigned long typeGroupText = 2823;
constexpr unsigned long firstTypeText = 2824;
constexpr unsigned long okText = 2850;
constexpr unsigned long cancelText = 2851;
// The type checked when the given type is outside 1 to 4; for example 0 checks the second button.
constexpr int textType = 2;

} // namespace

GUserFieldDialog::GUserFieldDialog(unsigned long windowId, QWidget* owner, const std::string& title,
                                   const std::string& givenName, int givenType, TypeChoice typeChoice)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      name(givenName), type(givenType)
{
    setWindowId(this, windowId);
    setWindowTitle(QString::fromStdString(title));
    setModal(true);
    setFont(IFont(QStringLiteral("Helv"), 8).qFont());

    IMultiCellCanvas::setDefaultCell({7, 7});
    auto* client = new IMultiCellCanvas(this);
    setWindowId(client, 1);
    auto* nameGroup = new QGroupBox(text(nameGroupText), client);
    setWindowId(nameGroup, 2);
    nameEntry = new QLineEdit(QString::fromStdString(name), client);
    setWindowId(nameEntry, 3);
    auto* typeGroup = new QGroupBox(text(typeGroupText), client);
    setWindowId(typeGroup, 4);
    for (int k = 0; k < 4; ++k) {
        // The "&" makes each button's text a keyboard mnemonic, and type k+1 takes text
        // firstTypeText + k.
        types[k] = new QRadioButton(QStringLiteral("&") + text(firstTypeText + unsigned(k)), client);
        setWindowId(types[k], unsigned(5 + k));
    }
    ok = new QPushButton(text(okText), client);
    setWindowId(ok, 9);
    ok->setDefault(true);
    cancel = new QPushButton(text(cancelText), client);
    setWindowId(cancel, 10);
    cancel->setAutoDefault(false);

    addGroupBox(*client, nameGroup, 2, 2, 5, 4);
    client->addToCell(nameEntry, 3, 4, 3, 1);
    addGroupBox(*client, typeGroup, 2, 6, 5, 7);
    for (int k = 0; k < 4; ++k)
        client->addToCell(types[k], 3, 8 + k, 3, 1);
    client->addToCell(ok, 3, 14);
    client->addToCell(cancel, 5, 14);
    client->setRowHeight(15, 7);
    client->setColumnWidth(7, 7);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client);
    // SetFixedSize makes the dialog take its layout's size hint and keeps the user from resizing
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A new field starts as a text field; an existing one shows its own type.
    types[(type >= 1 && type <= 4 ? type : textType) - 1]->setChecked(true);
    if (typeChoice == TypeChoice::fixed)
        for (QRadioButton* button : types)
            button->setEnabled(false);
    ok->setEnabled(!nameEntry->text().isEmpty());
    // Checked on every change of the text, so clearing the entry by any means greys OK at once.
    connect(nameEntry, &QLineEdit::textChanged, this, [this](const QString& typed) { ok->setEnabled(!typed.isEmpty()); });
    connect(ok, &QPushButton::clicked, this, &GUserFieldDialog::accept);
    // Cancel ends the dialog with cancelResult.
    connect(cancel, &QPushButton::clicked, this, [this] { done(cancelResult); });

    adjustSize();
    ScreenPlacement::centreOver(*this, owner);
    nameEntry->setFocus();
}

QRadioButton* GUserFieldDialog::typeButton(int fieldType) const
{
    // Any value outside 1 to 4 gives nullptr, which callers must check.
    return fieldType >= 1 && fieldType <= 4 ? types[fieldType - 1] : nullptr;
}

int GUserFieldDialog::showModally()
{
    nameEntry->setFocus();
    // Any result other than okResult, including a reject from Esc or the close box, is reported as
    // cancelResult.
    return exec() == okResult ? okResult : cancelResult;
}

void GUserFieldDialog::accept()
{
    // Enter reaches here too: never with an empty name.
    if (nameEntry->text().isEmpty())
        return;
    // The constructor checks one button, and exclusive radio buttons keep one checked, so type is
    // set from the checked one.
    for (int k = 0; k < 4; ++k)
        if (types[k]->isChecked())
            type = k + 1;
    name = nameEntry->text().toStdString();
    done(okResult);
}
