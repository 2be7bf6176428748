#pragma once

#include "database/gmankindobserver.h"
#include "platform/gui/imulticellcanvas.h"

#include <functional>
#include <string>

class GMankind;
class GUserFieldDialog;
class GUserFieldList;
class QPushButton;

// The user-field page of the settings: the list of definitions with New, Edit and Delete, which
// act on the database at once (each marks it modified). It follows the definitions as a database
// observer: Edit and Delete are offered only while there is a definition, and not at all while the
// program is busy, since adding or deleting a field changes every person's values, which a job or
// script may be reading. GUI thread only, apart from the notification.
class GUserFieldPage : public IMultiCellCanvas, public GMankindObserver {
    Q_OBJECT
public:
    static constexpr unsigned long addCommand = 2;
    static constexpr unsigned long editCommand = 3;
    static constexpr unsigned long deleteCommand = 4;

    // `owner` owns the dialog and the question.
    GUserFieldPage(unsigned long windowId, QWidget* parent, QWidget* owner, GMankind& database);
    ~GUserFieldPage() override;

    void userFieldsChanged() override;
    // New (2), Edit (3) and Delete (4) of the selected definition; false for any other command.
    bool handleCommand(unsigned long id);

    void setBusy();
    void clearBusy();

    // The delete question with every "$" of text 2830 replaced by the name.
    static std::string deleteQuestion(const std::string& fieldName);

    // How the page asks the user; tests answer instead. The dialog runner answers 1 for OK.
    void setDialogRunner(std::function<int(GUserFieldDialog&)> runner);
    void setDeleteConfirmer(std::function<bool(QWidget* owner, const std::string& question)> confirmer);

    GUserFieldList* list() const { return fields; }
    QPushButton* addButton() const { return add; }
    QPushButton* editButton() const { return edit; }
    QPushButton* deleteButton() const { return remove; }

private:
    void enableButtons();

    GMankind& database;
    QWidget* owner;
    QPushButton* add;
    QPushButton* edit;
    QPushButton* remove;
    GUserFieldList* fields;
    bool busy = false;
    std::function<int(GUserFieldDialog&)> runDialog;
    std::function<bool(QWidget*, const std::string&)> confirmDelete;
};
