#pragma once
// Another copy of the program on a data folder, for the tests of what one
// copy may do beside another (another session, another workstation, another
// Unix user of the clinic): it holds the folder as a running copy does, a
// shared open-file lock on the folder's lock file, either from a process of
// its own or from a second holder in this one (as two copies in one session
// would).
#include "app/trava_pasta_dados.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <sys/types.h>

namespace platform {
class PromptScript;
}

namespace outras_copias {

// What a start said in the message boxes `script` answered, but for the
// device data's report (the tests' program folder holds no device data).
QStringList ditos_do_inicio(const platform::PromptScript& script);

class OutraCopia {
public:
    virtual ~OutraCopia() = default;
    virtual bool segura() const = 0;
};

// Found alone, it shares the folder at once, as a copy that has started does.
class OutraCopiaNoProcesso : public OutraCopia {
public:
    explicit OutraCopiaNoProcesso(const QString& pasta) : trava_(pasta) { trava_.partilhar(); }
    bool segura() const override { return trava_.mantida() && !trava_.sozinha(); }

private:
    TravaPastaDados trava_;
};

// Another Unix user of the machine (a uid and gid no account uses), for a
// test that runs as the superuser: the clinic's second user on a folder the
// administrator shares with the group `gid`.
struct OutroUsuario {
    uid_t uid = 4242;
    gid_t gid = 4243;
};

// Why this test process cannot start a process as another user ("" when it can).
QString sem_troca_de_usuario();

// A child process (as `usuario` when given: that uid, with `gid` its only
// group) that runs `no_filho` at once, reports the byte it returned and then
// stays until this goes, keeping whatever it opened. `no_filho` makes only
// calls that are safe after a fork.
class Filho {
public:
    explicit Filho(const std::function<char()>& no_filho, const OutroUsuario* usuario = nullptr);
    ~Filho();
    Filho(const Filho&) = delete;
    Filho& operator=(const Filho&) = delete;
    // What the child's work returned ('U' when it could not become the user).
    char resposta() const { return resposta_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int fim_ = -1;
    char resposta_ = '\0';
};

// The other copy in a process of its own, as `usuario` when given. The
// folder's lock file must exist: it holds it at once, never waiting, as a
// copy that runs there already does.
class OutraCopiaEmOutroProcesso : public OutraCopia {
public:
    explicit OutraCopiaEmOutroProcesso(const QString& pasta, const OutroUsuario* usuario = nullptr);
    bool segura() const override { return filho_.resposta() == 'S'; }
    pid_t pid() const { return filho_.pid(); }

private:
    Filho filho_;
};

enum class Onde { OutroProcesso, MesmoProcesso };

std::unique_ptr<OutraCopia> outra_copia(Onde onde, const QString& pasta);

const char* nome(Onde onde);

} // namespace outras_copias
