#pragma once
// Every modal prompt of the program goes through here: message boxes,
// input boxes, file and folder dialogs, and the modal showing of our own
// dialogs. A test installs a PromptScript that answers them in order and
// records what was asked, so nothing modal ever blocks a test.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QDialog;
class QWidget;

namespace platform {

// Message box styles and answers with the values the system's code uses.
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3,
    vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

// Shows a message box; an empty title means the application's title.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());

// Input box: the typed text, or nullopt when cancelled.
std::optional<QString> InputBox(const QString& prompt, const QString& title = QString(),
                                const QString& default_text = QString());

// File and folder dialogs: the chosen path, or "" when cancelled.
QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter = QString());
QString GetSaveFileName(const QString& title, const QString& dir, const QString& filter = QString());
QString GetExistingDirectory(const QString& title, const QString& dir);

// Shows one of our own dialogs modally and returns its result code.
int ShowModal(QDialog* dialog);

// Parent of the prompts (the main window once it exists).
void set_prompt_parent(QWidget* parent);

struct PromptRecord {
    enum Kind { MessageBox, Input, OpenFile, SaveFile, Folder, Modal } kind;
    QString prompt;  // message text, or the dialog's class name for Modal
    QString title;
    int style = 0;
    QString answer;  // what the script answered, as text
    QString parent;  // object (or class) name of the window a message box belongs to
};

// Scripted answers. While one is alive it replaces every real prompt; the
// innermost one wins. Unanswered message boxes take their default button
// (as pressing Enter); unanswered inputs and dialogs are cancelled;
// unhandled modal dialogs are rejected.
class PromptScript;
QString scripted_file(int kind, const QString& title);

class PromptScript {
public:
    PromptScript();
    ~PromptScript();
    PromptScript(const PromptScript&) = delete;
    PromptScript& operator=(const PromptScript&) = delete;

    PromptScript& answer_msgbox(int result);
    PromptScript& answer_input(std::optional<QString> text);
    PromptScript& answer_file(const QString& path);  // "" cancels
    // Runs instead of exec(); gets the dialog, returns its result code.
    PromptScript& on_modal(std::function<int(QDialog*)> handler);

    const std::vector<PromptRecord>& asked() const { return asked_; }
    std::vector<PromptRecord> messages() const;  // message boxes only
    // Texts of every message box asked, in order.
    QStringList message_texts() const;
    void clear() { asked_.clear(); }
    bool all_answers_used() const;

private:
    friend int MsgBox(const QString&, int, const QString&);
    friend std::optional<QString> InputBox(const QString&, const QString&, const QString&);
    friend QString scripted_file(int kind, const QString& title);
    friend int ShowModal(QDialog*);
    std::deque<int> msg_answers_;
    std::deque<std::optional<QString>> input_answers_;
    std::deque<QString> file_answers_;
    std::deque<std::function<int(QDialog*)>> modal_handlers_;
    std::vector<PromptRecord> asked_;
    PromptScript* previous_ = nullptr;
};

} // namespace platform
