#pragma once
// The hold a running copy of the program keeps on its data folder. Copies
// of other sessions or other workstations may share one data folder (the
// single-instance lock only sees the copies of this user's session), and
// each of them runs jobs whose work folders lie in it. Each copy holds the
// lock file "quorvel.lock" of the data folder for as long as it runs: shared
// while it works, alone only for the sweep of leftovers when it takes a
// folder (at the start, or when it connects to another one), so that a copy
// never takes another running copy's work for a killed run's.
// The lock is the system's open-file lock, released with the process
// however it ends: a copy that died leaves nothing that keeps others out.
// In a data folder its group may write, the lock file is the group's too
// (read and write), so that the copies of every user of the clinic hold it.
#include <QString>

class TravaPastaDados {
public:
    static constexpr const char* kArquivo = "quorvel.lock";

    // Takes the hold on `pasta_dados` (the lock file is made when missing,
    // owner-only or, in a shared folder, the group's too). With `esperar`
    // false it takes the folder alone or not at all: held by another copy,
    // this one holds nothing (mantida false).
    explicit TravaPastaDados(const QString& pasta_dados, bool esperar = true);
    ~TravaPastaDados();
    TravaPastaDados(const TravaPastaDados&) = delete;
    TravaPastaDados& operator=(const TravaPastaDados&) = delete;

    // True when no other copy held the folder: this one holds it alone
    // until `partilhar`, and may sweep. False when another copy holds it
    // (or its lock file cannot be opened by this user): this copy shares
    // the folder and sweeps nothing.
    bool sozinha() const { return sozinha_; }
    // Whether this copy holds the folder at all (shared or alone).
    bool mantida() const { return fd_ >= 0; }
    // Turns the hold alone into a shared one, in one step: copies started
    // from now on run beside this one.
    void partilhar();
    // Turns the shared hold into one alone again, without waiting, for a job
    // that puts another file in the database's place: false (the shared hold
    // kept as it was) while another copy holds the folder. `partilhar` ends it.
    bool tomar_sozinha();

    QString caminho() const { return caminho_; }
    // Why this user cannot hold the folder as every copy must (the lock file
    // would not open, or opens only for reading: a shared hold that is never
    // taken alone), in the system's words; empty when it can.
    QString motivo() const { return motivo_; }

private:
    QString caminho_;
    QString motivo_;
    int fd_ = -1;
    bool sozinha_ = false;
};
