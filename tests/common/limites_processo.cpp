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
    QFile f(caminho);
    return !f.open(QIODevice::ReadOnly);
}

LimiteTamanhoArquivo::LimiteTamanhoArquivo(rlim_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &anterior_) != 0)
        return;
    struct sigaction ignorar{};
    ignorar.sa_handler = SIG_IGN;
    sigemptyset(&ignorar.sa_mask);
    if (::sigaction(SIGXFSZ, &ignorar, &sinal_anterior_) != 0)
        return;
    rlimit novo = anterior_;
    novo.rlim_cur = bytes;
    if (anterior_.rlim_max != RLIM_INFINITY && bytes > anterior_.rlim_max)
        novo.rlim_cur = anterior_.rlim_max;
    if (::setrlimit(RLIMIT_FSIZE, &novo) != 0) {
        ::sigaction(SIGXFSZ, &sinal_anterior_, nullptr);
        return;
    }
    ativo_ = true;
}

LimiteTamanhoArquivo::~LimiteTamanhoArquivo()
{
    if (!ativo_)
        return;
    ::setrlimit(RLIMIT_FSIZE, &anterior_);
    ::sigaction(SIGXFSZ, &sinal_anterior_, nullptr);
}

} // namespace testsupport
