#pragma once
// A drive that fills during a write, without privileges: the process's file
// size limit makes every write past it fail (EFBIG; SIGXFSZ, which would end
// the process, is ignored meanwhile). Writes of other files of the test past
// the same offset fail too, so a test sets it only around the write it tries.
// The limit and the signal's handling come back as they were at the end.
#include <csignal>
#include <sys/resource.h>

namespace testsupport {

class LimiteTamanhoArquivo {
public:
    explicit LimiteTamanhoArquivo(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &anterior_);
        struct sigaction ignorar {};
        ignorar.sa_handler = SIG_IGN;
        ::sigaction(SIGXFSZ, &ignorar, &sinal_anterior_);
        rlimit novo = anterior_;
        novo.rlim_cur = bytes;
        ativo_ = ::setrlimit(RLIMIT_FSIZE, &novo) == 0;
    }
    ~LimiteTamanhoArquivo()
    {
        ::setrlimit(RLIMIT_FSIZE, &anterior_);
        ::sigaction(SIGXFSZ, &sinal_anterior_, nullptr);
    }
    LimiteTamanhoArquivo(const LimiteTamanhoArquivo&) = delete;
    LimiteTamanhoArquivo& operator=(const LimiteTamanhoArquivo&) = delete;
    // False when the limit could not be set (the test then cannot try it).
    bool ativo() const { return ativo_; }

private:
    rlimit anterior_ {};
    struct sigaction sinal_anterior_ {};
    bool ativo_ = false;
};

} // namespace testsupport
