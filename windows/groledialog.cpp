/*
 * Builds the role dialog: a canvas grid with two group boxes, the person's read-only name, the
 * role field, and OK and Cancel, sized to its contents and centred on its owner. OK copies the
 * typed role into role before ending with okResult; Cancel ends with cancelResult and leaves role
 * untouched. ask builds one on the heap, watches it through a QPointer while it runs modally, and
 * reads the answer only if the dialog still exists.
 */
#include "windows/groledialog.h"

#include "controls/geditfield.h"
#include "controls/gfieldcolouring.h"
#include "database/gperson.h"
#include "platform/gui/imulticellcanvas.h"
#include "platform/gui/iwindowid.h"
#include "platform/gui/resourcetext.h"
#include "platform/gui/screenplacement.h"
#include "windows/groupboxcells.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

GRoleDialog::GRoleDialog(unsigned long windowId, QWidget* owner, const GPerson& person, const std::string& givenRole)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowId(this, windowId);
    setWindowTitle(QString());
    // The window system names a window whose title is empty after the program (or "Unnamed
    // Window"): a blank title leaves the bar without text.
    create();
    windowHandle()->setTitle(QStringLiteral(" "));
    setModal(true);

    // setDefaultCell is static, so it is set just before this canvas is built and read back below
    // for the margin column and row.
    IMultiCellCanvas::setDefaultCell({8, 8});
    auto* client = new IMultiCellCanvas(this);
    setWindowId(client, 1);

    // The group boxes go in first, so that the fields drawn over them stay on top.
    auto* personGroup = new QGroupBox(text(2466), client);
    setWindowId(personGroup, 10);
    auto* roleGroup = new QGroupBox(text(2467), client);
    setWindowId(roleGroup, 20);

    name = new QLineEdit(QString::fromStdString(person.getDisplayName()), client);
    setWindowId(name, 11);
    name->setReadOnly(true);
    name->setCursorPosition(0);   // a name longer than the field shows its start
    name->setFocusPolicy(Qt::NoFocus);
    GFieldColouring::setBackgroundColour(*name, GFieldColouring::paleGrey);
    name->setAutoFillBackground(true);
    // Wide enough for about 30 average characters of the field's font.
    name->setMinimumWidth(name->fontMetrics().averageCharWidth() * 30);

    roleEntry = new GEditField(client);
    setWindowId(roleEntry, 21);
    roleEntry->setText(QString::fromStdString(givenRole));
    roleEntry->setFocusPolicy(Qt::StrongFocus);

    ok = new QPushButton(text(2850), client);
    setWindowId(ok, 2);
    // As the default, OK answers Enter; Cancel is not auto-default, so it never takes Enter over
    // when it has the focus.
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel = new QPushButton(text(2851), client);
    setWindowId(cancel, 3);
    cancel->setAutoDefault(false);

    // The person box spans columns 2-7 and rows 2-5 (margin row 2, title row 3, name in row 4,
    // margin row 5); the role box takes rows 6-9 the same way, with the role field in row 8 and
    // the buttons below in row 11.
    addGroupBox(*client, personGroup, 2, 2, 6, 4);
    addGroupBox(*client, roleGroup, 2, 6, 6, 4);
    client->addToCell(name, 3, 4, 4, 1);
    client->addToCell(roleEntry, 3, 8, 4, 1);
    client->addToCell(ok, 3, 11);
    client->addToCell(cancel, 5, 11);
    const ISize margin = IMultiCellCanvas::defaultCell();
    client->setColumnWidth(7, margin.width);
    // Row 12, below the buttons, becomes the bottom margin.
    client->setRowHeight(12, margin.height);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(client);
    // The dialog takes the canvas's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, [this] {
        role = roleEntry->text().toStdString();
        done(okResult);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { done(cancelResult); });

    adjustSize();
    ScreenPlacement::centreOver(*this, owner);
    roleEntry->setFocus();
}

int GRoleDialog::showModally()
{
    roleEntry->setFocus();
    // Esc, the close button and any other end of exec map to cancelResult.
    return exec() == okResult ? okResult : cancelResult;
}

bool GRoleDialog::ask(unsigned long windowId, QWidget* owner, const GPerson& person, const std::string& role,
                      std::string& answer, QPointer<GRoleDialog>& shown)
{
    // The QPointer turns null if the dialog is deleted while exec runs, so the test below keeps
    // the code from reading a deleted dialog.
    QPointer<GRoleDialog> dialog = new GRoleDialog(windowId, owner, person, role);
    shown = dialog;
    const int result = dialog->showModally();
    if (!dialog)
        return false;
    answer = dialog->roleText();
    // Deleted here instead of being left to its owner, so each call leaves no dialog behind.
    delete dialog;
    return result == okResult;
}

void GRoleDialog::dismiss(int result)
{
    // A hidden dialog is left as it is.
    if (isVisible())
        done(result);
}
