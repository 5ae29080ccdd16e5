#pragma once
// What a clinic's machine may deny the program, made real inside a test:
// a file its user cannot read, and (limite_tamanho.h) a drive that takes no
// more bytes. Each helper puts back what it changed when it goes.
#include "common/limite_tamanho.h"

#include <QString>

#include <cstdint>

namespace testsupport {

// While it lives, the calling thread reads and writes only what the files'
// modes allow it, as an ordinary user does, even when the tests run as
// root: the thread's effective capabilities lose the override of file
// modes (they stay permitted and come back when it goes). A no-op for an
// ordinary user.
class SoPermissoesDosArquivos {
public:
    SoPermissoesDosArquivos();
    ~SoPermissoesDosArquivos();
    SoPermissoesDosArquivos(const SoPermissoesDosArquivos&) = delete;
    SoPermissoesDosArquivos& operator=(const SoPermissoesDosArquivos&) = delete;

private:
    bool alterado_ = false;
    uint32_t efetivas_[2] = {0, 0};
};

// Takes every permission from `caminho` (mode 0000) and tells whether this
// thread can now no longer open it for reading.
bool tornar_ilegivel(const QString& caminho);

} // namespace testsupport
