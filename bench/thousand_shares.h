#pragma once
// The configuration the benchmarks read and write: a [global] section and 1,000 shares of 19 real
// share parameters each, about 20,000 lines; sharesConfiguration gives any number of such shares.

#include <QByteArray>

// With parametric, [global] also holds "idmap config * : backend" and every share a "fruit:metadata"
// entry (in place of "store dos attributes"): the "name : option" entries the parameter lists do not
// show and a save must carry over.
inline QByteArray sharesConfiguration(int shares, bool parametric)
{
    QByteArray t = "[global]\n\tworkgroup = WORKGROUP\n\tserver string = Bench Server\n\tmap to guest = Bad User\n";
    if (parametric)
        t += "\tidmap config * : backend = tdb\n";
    t.reserve(qsizetype(shares) * 480 + 200);
    for (int s = 0; s < shares; ++s) {
        const QByteArray n = QByteArray::number(s);
        t += "[share" + n + "]\n";
        t += "\tpath = /tmp/share" + n + "\n";
        t += "\tcomment = Share number " + n + " of the benchmark\n";
        t += "\tread only = " + QByteArray(s % 2 ? "Yes" : "No") + "\n";
        t += "\tguest ok = " + QByteArray(s % 3 ? "No" : "Yes") + "\n";
        t += "\tbrowseable = Yes\n";
        t += "\tcreate mask = 0644\n";
        t += "\tdirectory mask = 0755\n";
        t += "\tforce user = nobody\n";
        t += "\tforce group = nogroup\n";
        t += "\tvalid users = alice bob carol\n";
        t += "\twrite list = alice\n";
        t += "\thosts allow = 127. 192.168.1.\n";
        t += "\thosts deny = ALL\n";
        t += "\tveto files = /.DS_Store/._*/\n";
        t += "\thide dot files = Yes\n";
        t += "\tmax connections = " + QByteArray::number(s % 50) + "\n";
        t += "\tinherit permissions = No\n";
        t += parametric ? "\tfruit:metadata = stream\n" : "\tstore dos attributes = Yes\n";
        t += "\tea support = Yes\n";
    }
    return t;
}

inline QByteArray thousandShares(bool parametric = false)
{
    return sharesConfiguration(1000, parametric);
}
