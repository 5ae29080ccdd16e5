/*
 * Asks the user through message, input, file and modal dialogs, or takes the answers from a
 * PromptScript when one is active. Each asking function looks at g_script first: with a script it
 * takes the next queued answer, appends a record of what was asked and opens no prompt of its own;
 * without one it runs a Qt dialog. ShowModal keeps a stack of the dialogs it has open, and
 * current_parent reads that stack so that a prompt belongs to the innermost of them. This state is
 * plain globals without locking.
 */
#include "platform/prompts.h"

#include "platform/app_info.h"
#include "platform/dialogo_arquivo.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace platform {

namespace {
// Not owned: it points at the script object most recently constructed and still alive, or is null.
PromptScript* g_script = nullptr;
// A guarded pointer, so it turns null by itself when the window is deleted.
QPointer<QWidget> g_parent;
// The dialogs ShowModal has open, innermost last: a box asked while one is
// open belongs to it, so that the dialog stays in front of the main window.
std::vector<QPointer<QDialog>> g_modal_stack;

// Searches from the innermost dialog outwards and skips entries whose dialog has been deleted.
// After those come Qt's own active modal window and then the window given to set_prompt_parent,
// which may be null.
QWidget* current_parent()
{
    for (auto it = g_modal_stack.rbegin(); it != g_modal_stack.rend(); ++it)
        if (*it)
            return *it;
    // A program without widgets (a benchmark, a tool) still asks through a
    // script; Qt has no modal window to name there.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return g_parent;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return g_parent;
}

// Prefers the object name and falls back to the class name, so a record still tells which kind of
// window owned the prompt.
QString parent_name(const QWidget* w)
{
    if (!w)
        return {};
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The row is the button set in the low three bits, the column the default position. vbYesNo with
// vbDefaultButton2 is row 4, second column: vbNo. Where a set has fewer than three buttons the
// last one fills the row, and an unknown set counts as a lone OK.
int default_button(int style)
{
    const int buttons = style & 7;
    const int which = (style & vbDefaultButton3) ? 3 : (style & vbDefaultButton2) ? 2 : 1;
    static const int table[6][3] = {
        {vbOK, vbOK, vbOK},         {vbOK, vbCancel, vbCancel},
        {vbAbort, vbRetry, vbIgnore}, {vbYes, vbNo, vbCancel},
        {vbYes, vbNo, vbNo},        {vbRetry, vbCancel, vbCancel}};
    return table[buttons <= 5 ? buttons : 0][which - 1];
}

QString title_or_app(const QString& title) { return title.isEmpty() ? app_title() : title; }
} // namespace

// Scripts nest: each remembers the one active before it and puts it back on destruction, so they
// must be destroyed in the reverse order of their creation.
PromptScript::PromptScript() : previous_(g_script) { g_script = this; }
PromptScript::~PromptScript() { g_script = previous_; }

// Answers wait in one queue per kind of prompt, first in, first out, so only the order within a
// kind matters. Returning the script lets the calls be chained.
PromptScript& PromptScript::answer_msgbox(int result) { msg_answers_.push_back(result); return *this; }
PromptScript& PromptScript::answer_input(std::optional<QString> text) { input_answers_.push_back(std::move(text)); return *this; }
PromptScript& PromptScript::answer_file(const QString& path) { file_answers_.push_back(path); return *this; }
PromptScript& PromptScript::on_modal(std::function<int(QDialog*)> handler) { modal_handlers_.push_back(std::move(handler)); return *this; }

// Returns copies in the order the boxes were asked, leaving out input, file and modal records.
std::vector<PromptRecord> PromptScript::messages() const
{
    std::vector<PromptRecord> out;
    for (const auto& r : asked_)
        if (r.kind == PromptRecord::MessageBox)
            out.push_back(r);
    return out;
}

QStringList PromptScript::message_texts() const
{
    QStringList out;
    for (const auto& r : asked_)
        if (r.kind == PromptRecord::MessageBox)
            out << r.prompt;
    return out;
}

// False means something queued was not asked for, which a test can use to notice a prompt that did
// not appear.
bool PromptScript::all_answers_used() const
{
    return msg_answers_.empty() && input_answers_.empty() && file_answers_.empty() && modal_handlers_.empty();
}

void set_prompt_parent(QWidget* parent) { g_parent = parent; }

int MsgBox(const QString& prompt, int style, const QString& title)
{
    const QString t = title_or_app(title);
    if (auto* s = g_script) {
        // With no answer queued the box is answered by its default button, as if Enter had been
        // pressed.
        int r = default_button(style);
        if (!s->msg_answers_.empty()) {
            r = s->msg_answers_.front();
            s->msg_answers_.pop_front();
        }
        s->asked_.push_back({PromptRecord::MessageBox, prompt, t, style, QString::number(r), parent_name(current_parent())});
        return r;
    }
    QMessageBox box(current_parent());
    box.setWindowTitle(t);
    box.setText(prompt);
    // The style number packs several choices: bits 0x70 select the icon, the low three bits the
    // buttons.
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct B { int result; QString text; QMessageBox::ButtonRole role; };
    std::vector<B> buttons;
    switch (style & 7) {
    case vbOKCancel: buttons = {{vbOK, "OK", QMessageBox::AcceptRole}, {vbCancel, "Cancelar", QMessageBox::RejectRole}}; break;
    case vbAbortRetryIgnore: buttons = {{vbAbort, "Anular", QMessageBox::RejectRole}, {vbRetry, "Repetir", QMessageBox::AcceptRole}, {vbIgnore, "Ignorar", QMessageBox::AcceptRole}}; break;
    case vbYesNoCancel: buttons = {{vbYes, "Sim", QMessageBox::YesRole}, {vbNo, "Não", QMessageBox::NoRole}, {vbCancel, "Cancelar", QMessageBox::RejectRole}}; break;
    case vbYesNo: buttons = {{vbYes, "Sim", QMessageBox::YesRole}, {vbNo, "Não", QMessageBox::NoRole}}; break;
    case vbRetryCancel: buttons = {{vbRetry, "Repetir", QMessageBox::AcceptRole}, {vbCancel, "Cancelar", QMessageBox::RejectRole}}; break;
    default: buttons = {{vbOK, "OK", QMessageBox::AcceptRole}}; break;
    }
    const int def = default_button(style);
    // Pairs each Qt button with its result code, because custom buttons have no standard code for
    // exec to return.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (const auto& b : buttons) {
        auto* pb = box.addButton(b.text, b.role);
        made.emplace_back(pb, b.result);
        if (b.result == def)
            box.setDefaultButton(static_cast<QPushButton*>(pb));
    }
    box.exec();
    for (const auto& [pb, result] : made)
        if (box.clickedButton() == pb)
            return result;
    // Closed with Escape or the title bar: Cancel where there is one.
    for (const auto& b : buttons)
        if (b.result == vbCancel || b.result == vbNo)
            return b.result;
    return buttons.front().result;
}

// An empty optional means cancelled, which differs from an empty text that was accepted.
std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& default_text)
{
    const QString t = title_or_app(title);
    if (auto* s = g_script) {
        // Stays empty when nothing is queued, so an unscripted input counts as cancelled;
        // default_text is not used under a script.
        std::optional<QString> r;
        if (!s->input_answers_.empty()) {
            r = s->input_answers_.front();
            s->input_answers_.pop_front();
        }
        // The record holds an empty string both for a cancel and for an empty answer; only the
        // return value tells them apart.
        s->asked_.push_back({PromptRecord::Input, prompt, t, 0, r.value_or(QString()), parent_name(current_parent())});
        return r;
    }
    bool ok = false;
    const QString text = QInputDialog::getText(current_parent(), t, prompt, QLineEdit::Normal, default_text, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

// Needs an active script, as g_script is used without a check; the callers below test it first.
// With no answer queued it returns an empty path, the same as a cancelled dialog.
QString scripted_file(int kind, const QString& title)
{
    auto* s = g_script;
    QString r;
    if (!s->file_answers_.empty()) {
        r = s->file_answers_.front();
        s->file_answers_.pop_front();
    }
    s->asked_.push_back({PromptRecord::Kind(kind), title, title, 0, r, parent_name(current_parent())});
    return r;
}

namespace {
// The file system model shows dates and sizes in the system's locale, not
// the program's: the views get them in the program's formats.
class ArquivosNoIdioma : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the displayed text of two columns is replaced: 3, the modification date, and 1, the
    // size. Folders have no size of their own to show, so they fall through to the model's text,
    // as do other roles such as icons and alignment.
    QVariant data(const QModelIndex& indice, int papel) const override
    {
        const auto* arquivos = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (arquivos && papel == Qt::DisplayRole) {
            // The file system model understands only its own indexes, so the proxy's index is
            // translated before it is asked.
            const QModelIndex origem = mapToSource(indice);
            if (indice.column() == 3)
                return QLocale().toString(arquivos->lastModified(origem), QLocale::ShortFormat);
            if (indice.column() == 1 && !arquivos->isDir(origem))
                return QLocale().formattedDataSize(arquivos->size(origem));
        }
        return QIdentityProxyModel::data(indice, papel);
    }
};

// Cancelling and an empty selection both give an empty string, so callers need a single test.
QString escolha(QFileDialog& dialogo)
{
    if (dialogo.exec() != QDialog::Accepted)
        return QString();
    return dialogo.selectedFiles().value(0);
}
} // namespace

std::unique_ptr<QFileDialog> criar_dialogo_arquivo(TipoDialogoArquivo tipo, const QString& title, const QString& dir,
                                                   const QString& filter, QWidget* parent)
{
    // A `dir` naming a file opens its folder with the file proposed.
    auto dialogo = std::make_unique<QFileDialog>(parent, title, dir, filter);
    // The proxy model set below works only in Qt's own dialog; the desktop's native one would
    // ignore it.
    dialogo->setOption(QFileDialog::DontUseNativeDialog);
    switch (tipo) {
    case TipoDialogoArquivo::Abrir:
        dialogo->setAcceptMode(QFileDialog::AcceptOpen);
        dialogo->setFileMode(QFileDialog::ExistingFile);
        break;
    case TipoDialogoArquivo::Salvar:
        dialogo->setAcceptMode(QFileDialog::AcceptSave);
        // Accepts a name that does not exist yet, which ExistingFile would refuse.
        dialogo->setFileMode(QFileDialog::AnyFile);
        break;
    case TipoDialogoArquivo::Pasta:
        dialogo->setAcceptMode(QFileDialog::AcceptOpen);
        dialogo->setFileMode(QFileDialog::Directory);
        dialogo->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    // The dialog is the proxy's parent and deletes it, so the proxy needs no other owner.
    dialogo->setProxyModel(new ArquivosNoIdioma(dialogo.get()));
    return dialogo;
}

QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter)
{
    if (g_script)
        return scripted_file(PromptRecord::OpenFile, title);
    // The temporary dialog lives until the end of this statement, so it is still there while
    // escolha runs it and reads the selection.
    return escolha(*criar_dialogo_arquivo(TipoDialogoArquivo::Abrir, title, dir, filter, current_parent()));
}

QString GetSaveFileName(const QString& title, const QString& dir, const QString& filter)
{
    if (g_script)
        return scripted_file(PromptRecord::SaveFile, title);
    return escolha(*criar_dialogo_arquivo(TipoDialogoArquivo::Salvar, title, dir, filter, current_parent()));
}

QString GetExistingDirectory(const QString& title, const QString& dir)
{
    if (g_script)
        return scripted_file(PromptRecord::Folder, title);
    return escolha(*criar_dialogo_arquivo(TipoDialogoArquivo::Pasta, title, dir, QString(), current_parent()));
}

// Runs a dialog to its end and returns its result code. The caller keeps ownership, and the dialog
// must outlive the call: under a script its title is read after the handler returns, so a handler
// must not delete it.
int ShowModal(QDialog* dialog)
{
    // Pushed before anything runs, so that prompts raised from inside the dialog find it as their
    // parent.
    g_modal_stack.emplace_back(dialog);
    // Popping in a destructor covers both returns and an exception thrown by a handler; otherwise
    // later prompts would be given a dialog that is no longer open.
    struct Pop {
        ~Pop() { g_modal_stack.pop_back(); }
    } pop;
    if (auto* s = g_script) {
        int r = QDialog::Rejected;
        const QString name = QString::fromLatin1(dialog->metaObject()->className());
        if (!s->modal_handlers_.empty()) {
            // Taken off the queue before it is called, because a handler may open another dialog
            // and that one must get the next handler.
            auto handler = std::move(s->modal_handlers_.front());
            s->modal_handlers_.pop_front();
            r = handler(dialog);
        } else {
            // Without a handler the dialog is dismissed as if cancelled, and r stays Rejected.
            dialog->reject();
        }
        // Recorded only once the handler is done, so prompts it raised stand before their dialog
        // in the list.
        s->asked_.push_back({PromptRecord::Modal, name, dialog->windowTitle(), 0, QString::number(r), {}});
        return r;
    }
    return dialog->exec();
}

} // namespace platform
