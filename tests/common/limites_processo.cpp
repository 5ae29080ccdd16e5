/*
 * Lowers the calling thread's effective capabilities and restores them through the raw capget and
 * capset calls, and strips a file of its permissions.
 */
#include "common/limites_processo.h"

#include <QFile>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr uint32_t kSemModos = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool ler_capacidades(__user_cap_data_struct (&dados)[2])
{
    // Version 3 of this interface carries each set in two 32-bit words, hence the array of two;
    // pid 0 means the calling thread.
    __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &cabecalho, dados) == 0;
}

bool gravar_capacidades(__user_cap_data_struct (&dados)[2])
{
    __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &cabecalho, dados) == 0;
}

} // namespace

SoPermissoesDosArquivos::SoPermissoesDosArquivos()
{
    __user_cap_data_struct dados[2]{};
    // With nothing to take away, alterado_ stays false and the destructor leaves the capabilities
    // alone.
    if (!ler_capacidades(dados) || (dados[0].effective & kSemModos) == 0)
        return;
    efetivas_[0] = dados[0].effective;
    efetivas_[1] = dados[1].effective;
    dados[0].effective &= ~kSemModos;
    alterado_ = gravar_capacidades(dados);
}

SoPermissoesDosArquivos::~SoPermissoesDosArquivos()
{
    if (!alterado_)
        return;
    __user_cap_data_struct dados[2]{};
    if (!ler_capacidades(dados))
        return;
    dados[0].effective = efetivas_[0];
    dados[1].effective = efetivas_[1];
    gravar_capacidades(dados);
}

bool tornar_ilegivel(const QString& caminho)
{
    if (!QFile::setPermissions(caminho, QFileDevice::Permissions()))
        return false;
    // Mode 0000 alone proves nothing for a thread that overrides file modes, so the open is tried.
    QFile f(caminho);
    return !f.open(QIODevice::ReadOnly);
}

} // namespace testsupport
