#pragma once
// Two Unix users of a clinic on one data folder, as an administrator shares
// one (owned by the superuser and the group of the clinic's users, mode
// 2770): this test process, which then reads and writes only what the
// files' modes allow it, and a second user (a uid and gid no account uses)
// whose work runs in a child process of its own. Needs the superuser to
// start a process under another uid; a test skips without it.
#include "app_fixture.h"
#include "common/limites_processo.h"
#include "config/config.h"
#include "database/database.h"
#include "outra_copia.h"

#include <QByteArray>
#include <QDir>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>

namespace dois_usuarios {

// The clinic's second user (the group `gid` is the one the folder is shared
// with), the child process its work runs in, and whether this process may
// start one: those of the other copies' tests.
using outras_copias::Filho;
using outras_copias::OutroUsuario;
using outras_copias::sem_troca_de_usuario;

// A data folder as an administrator shares one: owned by the superuser and
// the group `grupo`, mode 2770, under a folder every user can pass through
// (the temporary location when all its parents let them, /tmp otherwise).
// Removed with all it holds when it goes.
class PastaPartilhada {
public:
    explicit PastaPartilhada(gid_t grupo);
    ~PastaPartilhada();
    PastaPartilhada(const PastaPartilhada&) = delete;
    PastaPartilhada& operator=(const PastaPartilhada&) = delete;
    bool ok() const { return ok_; }
    QString caminho() const { return dados_; }

private:
    QString raiz_;
    QString dados_;
    bool ok_ = false;
};

// A file's or folder's mode bits, group and owner (0, -1, -1 when it is not there).
unsigned modo(const QString& caminho);
gid_t grupo(const QString& caminho);
uid_t dono(const QString& caminho);

// Whether `usuario` may open `arquivo` to read and write it.
bool abre_como(const OutroUsuario& usuario, const QString& arquivo);
// Whether `usuario` may make a file in `pasta` (made and removed again).
bool grava_em_como(const OutroUsuario& usuario, const QString& pasta);

// The fixture `Base` (a FrameFixture) on a shared data folder of two users:
// the settings point the program at it, every file the program makes there
// is made under a umask that allows nothing beyond the owner, and this
// process meets the files' modes as an ordinary user does.
template <class Base>
class DoisUsuariosNaPasta : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        const QString sem = sem_troca_de_usuario();
        if (!sem.isEmpty())
            GTEST_SKIP() << sem.toStdString();
        // Nothing of what the program makes may count on a permissive umask.
        mascara_ = ::umask(077);
        partilhada_ = std::make_unique<PastaPartilhada>(usuario_.gid);
        ASSERT_TRUE(partilhada_->ok());
        this->grava_ini(secao::PATH, chave::PATH_BANCO_DADOS, dados());
        sem_privilegios_ = std::make_unique<testsupport::SoPermissoesDosArquivos>();
    }
    void TearDown() override
    {
        Base::TearDown();
        sem_privilegios_.reset();
        if (mascara_)
            ::umask(*mascara_);
    }

    QString dados() const { return partilhada_->caminho(); }
    QString banco() const { return database::database_file(dados()); }
    QString em_dados(const QString& nome) const { return QDir(dados()).filePath(nome); }

    // Whether the other user may open `arquivo` to read and write it (what
    // the database needs for a save that is not refused as read-only).
    bool outro_abre(const QString& arquivo) const { return abre_como(usuario_, arquivo); }
    // Whether the other user may file a report copy (or any file) in `pasta`.
    bool outro_arquiva_em(const QString& pasta) const { return grava_em_como(usuario_, pasta); }
    // The group of the clinic's users may read and write it.
    void do_grupo(const QString& caminho, const char* oque) const
    {
        SCOPED_TRACE(oque);
        EXPECT_EQ(modo(caminho) & 0660, 0660u) << std::oct << modo(caminho);
        EXPECT_EQ(modo(caminho) & 07, 0u) << std::oct << modo(caminho);
        EXPECT_EQ(grupo(caminho), usuario_.gid);
        EXPECT_TRUE(outro_abre(caminho));
    }

    const OutroUsuario usuario_;
    std::optional<mode_t> mascara_;
    std::unique_ptr<PastaPartilhada> partilhada_;
    std::unique_ptr<testsupport::SoPermissoesDosArquivos> sem_privilegios_;
};

} // namespace dois_usuarios
