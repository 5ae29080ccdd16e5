#pragma once
// What a screen reader reads of this program: its windows as the Linux
// accessibility bus (AT-SPI) carries them, read through D-Bus the way a
// reader reads them, on a display and a session bus of the test's own.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;

namespace testsupport {

// Whether the calling test runs where the accessibility bus reads it.
// Under the offscreen platform (no bus there) it starts a display (Xvfb on a
// free number), a session bus and the accessibility bus's launcher, runs the
// calling test again there in a program of its own (the xcb platform,
// accessibility on), reports that run's failures as the test's own, stops
// what it started and returns false. In that run it returns true and the
// test goes on. A display or bus that cannot be started fails the test,
// saying why.
bool no_barramento_acessivel();

// One object of the program's tree as the bus carries it.
struct objeto_no_barramento {
    QString servico;
    QString caminho;
    QString nome;
    QString papel;       // the role's name ("combo box", "progress bar")
    QString descricao;
    QStringList rotulado_por;  // the names of what it is labelled by
    bool visivel = false;
    std::optional<double> valor;  // CurrentValue of a slider, a bar (the Value interface)

    // "name" [role] labelled by "..." described as "...": for messages.
    QString descreve() const;
};

// Prints what the bus carried for `o_que` (a control's name), in the run on
// the bus; the test that started it prints it again, for the log.
void conta_o_que_leu(const QString& o_que, const objeto_no_barramento& lido);

// A reader of this program's tree on the accessibility bus.
class LeitorBarramento {
public:
    // Connects to the accessibility bus and waits until its registry lists
    // this program, as a screen reader finds it; false and why, otherwise.
    bool conecta(QString* falha);

    // Every object of the program's tree, walked from its root as a reader
    // walks it (the items of lists and tables left out).
    std::vector<objeto_no_barramento> objetos();

    // The one shown object of role `papel` that `escolhe` picks; none (and a
    // failure naming every shown object of that role) when it picks no
    // object or several.
    std::optional<objeto_no_barramento> um(const QString& papel,
                                           const std::function<bool(const objeto_no_barramento&)>& escolhe);

    // What the bus says of `lista`, checked: the one shown combo box labelled
    // by `rotulado_por` and described as `descricao` (by default its hint,
    // as Qt gives it) is heard by the item `lista` shows, and, once the
    // operator moves the selection with a key (an enabled list of two items
    // or more), by the new item. Printed with `nome` for the log.
    void ouve_lista(QComboBox* lista, const QString& nome, const QStringList& rotulado_por,
                    const std::optional<QString>& descricao = std::nullopt);

    // `o` read again from the bus (after its control changed).
    objeto_no_barramento rele(const objeto_no_barramento& o);

private:
    objeto_no_barramento le(const QString& servico, const QString& caminho);
    void percorre(const QString& servico, const QString& caminho, std::vector<objeto_no_barramento>& lidos);

    QString conexao_;
    QString servico_;  // this program's name on the bus
};

} // namespace testsupport
