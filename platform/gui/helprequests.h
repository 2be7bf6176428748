#pragma once

#include <QString>

#include <functional>

class QWidget;

// How a frame window asks for the program's help without knowing the help window: F1 in a frame
// shows the section of the help library that belongs to it. The main window installs the handler
// once its help library is loaded; before that, or without a library, a request shows nothing.
// GUI thread only.
namespace HelpRequests {

// `show` is given the section (an anchor of the help library); null removes the handler.
void setHandler(std::function<void(const QString& section)> show);
void showSection(const QString& section);
// F1 anywhere in `frame` (a top-level window) shows `section`.
void associate(QWidget* frame, const QString& section);

} // namespace HelpRequests
