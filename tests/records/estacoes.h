#pragma once
// Two stations on one database, in one test process. Each station runs
// its own program, so each keeps its own current patient and consultation
// (the program-wide selection the records window reads and writes): the
// test puts a station's selection in place while it acts on that station's
// window and keeps what the station left when it is done.
#include "records/records_state.h"

#include <QString>
#include <cstdint>
#include <utility>

namespace recfix {

// A fresh one is the selection of a program that has just started.
struct SelecaoEstacao {
    int32_t paciente = 0, consulta = 0;
    QString nome, data, paciente_lista;
    uint8_t modulo = 0, lista_ativa = 0, modo_paciente = 0;
    int16_t ignorar_click_exames = 0;

    void guardar()
    {
        paciente = g_lng_id_paciente;
        consulta = g_lng_id_indice_consulta;
        nome = g_str_nome_paciente;
        data = g_str_data_consulta;
        paciente_lista = g_str_paciente_lista;
        modulo = g_modulo_ativo;
        lista_ativa = g_byt_lista_pacientes_ativa;
        modo_paciente = g_byt_modo_paciente;
        ignorar_click_exames = g_boo_ignorar_click_exames;
    }
    void restaurar() const
    {
        g_lng_id_paciente = paciente;
        g_lng_id_indice_consulta = consulta;
        g_str_nome_paciente = nome;
        g_str_data_consulta = data;
        g_str_paciente_lista = paciente_lista;
        g_modulo_ativo = modulo;
        g_byt_lista_pacientes_ativa = lista_ativa;
        g_byt_modo_paciente = modo_paciente;
        g_boo_ignorar_click_exames = ignorar_click_exames;
    }
};

// Runs `acao` as station `s`: its selection in place, what it leaves kept.
template <class F> void na_estacao(SelecaoEstacao& s, F&& acao)
{
    s.restaurar();
    std::forward<F>(acao)();
    s.guardar();
}

} // namespace recfix
