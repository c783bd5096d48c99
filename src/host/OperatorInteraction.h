#pragma once

#include <QString>

namespace mirvo::host {

enum class MessageKind
{
    Information,
    Warning,
    Error,
};

// Every message box and question of the module goes through here: the Qt implementation shows real
// dialogs, tests install a scripted one that records the texts and answers as told.
class OperatorInteraction
{
public:
    virtual ~OperatorInteraction() = default;

    // A message box with a single OK button; returns once the operator has closed it.
    virtual void showMessage(MessageKind kind, const QString& text) = 0;
    // A question answered with yes (true) or no.
    virtual bool askYesNo(const QString& text) = 0;

    // A system message box with a caption of its own.
    virtual void showCaptionedMessage(MessageKind kind, const QString& caption, const QString& text) = 0;

    // The station's message window: the text at a font size (points), modal until OK.
    virtual void showStationMessage(const QString& text, int fontSize) = 0;
    // The station's message window that presses its own OK 2800 ms after it opens.
    virtual void showAutoClosingMessage(const QString& text, int fontSize) = 0;
    // A question in the station's message window: true after "&OK", false after "&Cancelar"; closing the
    // window without either counts as false.
    virtual bool askConfirmation(const QString& text) = 0;
    // The printer port the operator picks under the text; the first port ("PRN") when none is picked.
    virtual QString choosePrinterPort(const QString& text) = 0;
};

// The interaction in use: what the window layer installed (the module installs the station's message
// window); before that, texts go to the log and questions are answered no.
OperatorInteraction& operatorInteraction();

// Installs an interaction for the life of this object, then puts the previous one back.
class ScopedOperatorInteraction
{
public:
    explicit ScopedOperatorInteraction(OperatorInteraction& interaction);
    ~ScopedOperatorInteraction();
    ScopedOperatorInteraction(const ScopedOperatorInteraction&) = delete;
    ScopedOperatorInteraction& operator=(const ScopedOperatorInteraction&) = delete;

private:
    OperatorInteraction* previous_;
};

} // namespace mirvo::host
