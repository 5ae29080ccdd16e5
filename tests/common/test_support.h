#pragma once
// Small helpers shared by the tests.
#include <QString>
#include <QTemporaryDir>

#include <map>

class QComboBox;
class QPoint;
class QWidget;

namespace testsupport {

// Folder of the built tools (the module simulator): QUORVEL_TOOLS_DIR, else the build's.
QString tools_dir();

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }
private:
    QTemporaryDir dir_;
};

// A pseudo-terminal reached by a name of the test's own: a link in a
// folder of its own, gone before the terminal closes. The system hands a
// freed terminal's number to the next terminal opened by any process, so a
// port setting left naming /dev/pts/N after its simulator ended would lead
// the program into the simulator of another test running at the same time,
// which then finds its port locked and its answers read by a stranger.
// Through the link, a setting that outlives its simulator names nothing.
class NomePrivado {
public:
    explicit NomePrivado(const QString& dispositivo);  // "" when the link could not be made
    ~NomePrivado() { remove(); }
    NomePrivado(const NomePrivado&) = delete;
    NomePrivado& operator=(const NomePrivado&) = delete;
    QString caminho() const { return caminho_; }
    // Removes the link; the owner calls it before it closes the terminal.
    void remove();

private:
    QTemporaryDir dir_;
    QString caminho_;
};

// Writes bytes to a file, creating folders; returns false on failure.
bool write_file(const QString& path, const QByteArray& bytes);
QByteArray read_file(const QString& path);
// SHA-256 of a file's bytes, in hex ("" when it cannot be read). A refusal
// that stores nothing leaves the database file with the same sum; the sum
// is also printed with `etiqueta`, for the record of the run.
QString sha256_file(const QString& path, const char* etiqueta = nullptr);
// Every file under `pasta`, hidden ones too, by its path relative to it,
// with its SHA-256; each sum printed with the file and `quando`. A job that
// changes no file leaves the same map.
std::map<QString, QString> somas_da_pasta(const QString& pasta, const char* quando);

// Picks an entry of a list with the keyboard, as the operator does: each
// step is the list's own choice, with its handler. Fails when the list is
// missing, disabled or lacks the entry.
void escolhe_no_teclado(QComboBox* lista, const QString& texto);

// Chooses the item of the next pop-up menu whose text is `texto` (an empty
// text dismisses it), as the operator would; a missing item fails the test.
void responde_menu(const QString& texto);

// A double click at `pos` of `w` as the operator makes it: QTest's double
// click sends the double-click event alone and leaves the button down, so
// that every later move of the process drags; the release that ends a
// double click follows here.
void clique_duplo(QWidget* w, const QPoint& pos);

} // namespace testsupport
