#pragma once
// The two look-ups of the settings store in the database. Internal to
// the settings store.
#include <cstdint>
#include <optional>

namespace config_banco {

struct busca {
    bool consultado = false;      // the database could be read
    std::optional<int32_t> id;    // the row's id when it exists
};

// Protocol `id_roteiro` of exam type `codigo`.
busca roteiro_do_exame(int32_t id_roteiro, uint8_t codigo);
// Analysis criterion `id`.
busca criterio_existente(int32_t id);

} // namespace config_banco
