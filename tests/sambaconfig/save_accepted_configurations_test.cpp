// Every configuration that Samba accepts can be saved: unchanged, Samba reads it as before; with one
// share's comment edited, Samba reads that comment anew and everything else as before. Each case is
// a shape found in real smb.conf files.
#include "save_fixture.h"
#include "support/testparm_value.h"

#include <QRegularExpression>

#include <tuple>
#include <vector>

using namespace sambaconfig;
using namespace save_fixture;

namespace {

// A smb.conf text, its included files and what must hold after both saves. Members with a default
// may be left out at the end of a case, so most cases stop after the edited share; to give values,
// a case has to fill in the members before it, with nullptr for the log level and {} for empty
// lists.
struct AcceptedCase {
    // Shown with each failure through SCOPED_TRACE, the only hint at which case of the loop went
    // wrong.
    const char* name;
    // "%H" is replaced as well, by the first label of the host's name. The replacement minds
    // letter case, so "%h", "%U", "%m" and the like stay in the text for Samba to expand.
    const char* smbConf;                                    // "%F" stands for smb.conf's folder
    // Named as the include path reads once Samba has expanded it. %U and %m are empty when
    // testparm reads the file, so "%F/media-%U.conf" is met by "media-.conf" and "%F/%m.conf" by
    // ".conf". The content is written as it stands; "%F" is not replaced in it.
    std::vector<std::pair<const char*, const char*>> files; // included files, named in smb.conf's folder
    // Compared without regard to letter case but otherwise in full, so "homes " keeps its trailing
    // blank. It may be a share that only an included file defines, and it has to be one the window
    // lists, or the case fails.
    const char* editedShare;                                // the share whose comment the edit changes
    // testparm cannot show the log level: the lines of every save's smb.conf that set it or include a
    // file, in their order, trimmed ("%F" as in smbConf); null where the case does not say.
    const char* logLevelLines = nullptr;
    // Where testparm's full reading is blind (quotes in lists, letter case it compares away, defaults
    // this machine computes): lines every save's smb.conf holds, trimmed ("%N" is the host's name in
    // capitals, as Samba reads it)...
    std::vector<const char*> keptLines = {};
    // ...section headers no save may write (Samba makes those sections itself)...
    std::vector<const char*> absentSections = {};
    // ...and values testparm gives when asked for the one parameter: section, parameter, value.
    std::vector<std::tuple<const char*, const char*, const char*>> values = {};
};

// Many of these shapes break if a save leaves out whatever equals Samba's default. In the music
// case defaults.conf sets guest ok = yes for [global] and the share sets it back to no. No is also
// Samba's own default, yet without that line the share would take yes from [global]. Inverse
// synonyms add a negation: writeable = yes after an include whose file says read only = yes must
// still end as read only = no.
const std::vector<AcceptedCase>& acceptedCases()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Within a text the order of lines matters: a later line wins, and an include line
    // stands for its file's lines at that very place. In the projects case "comment = Projects"
    // precedes an include whose file says "Project files", so the file's text is in force, and an
    // edited comment has to prevail over it.
    static const std::vector<AcceptedCase> cases = {
        {"a synonym in a share", "[global]\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n\twriteable = yes\n", {}, "pub"},
        // include lines and synonyms
        {"an inverse synonym beside an include of a missing file",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/%U.conf\n[pub]\n\tpath = /srv/pub\n\twritable = yes\n", {}, "pub"},
        {"writeable beside an include", "[global]\n\tinclude = %F/%U.conf\n[pub]\n\tpath = /srv/pub\n\twriteable = yes\n",
         {}, "pub"},
        {"write ok beside an include", "[global]\n\tinclude = %F/%U.conf\n[pub]\n\tpath = /srv/pub\n\twrite ok = yes\n",
         {}, "pub"},
        {"enable spoolss in [global] beside an include",
         "[global]\n\tenable spoolss = no\n\tinclude = %F/%U.conf\n[pub]\n\tpath = /srv/pub\n", {}, "pub"},
        {"a synonym after an include line in a share",
         "[global]\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n\tinclude = %F/%m.conf\n\twriteable = yes\n"
         "\tpublic = yes\n",
         {{".conf", "read only = yes\nguest ok = no\n"}}, "pub"},
        {"a share sets back guest ok that an included file set in [global]",
         "[global]\n\tinclude = %F/defaults.conf\n[music]\n\tpath = /srv/music\n\tguest ok = no\n",
         {{"defaults.conf", "guest ok = yes\n"}}, "music"},
        {"a share sets back read only that an included file set in [global]",
         "[global]\n\tinclude = %F/defaults.conf\n[music]\n\tpath = /srv/music\n\tread only = yes\n",
         {{"defaults.conf", "read only = no\n"}}, "music"},
        {"[global] sets back what an included file set",
         "[global]\n\tinclude = %F/defaults.conf\n\tguest ok = no\n\tread only = yes\n[music]\n\tpath = /srv/music\n",
         {{"defaults.conf", "guest ok = yes\nread only = no\n"}}, "music"},
        {"inverse synonyms in [global] after an include",
         "[global]\n\tinclude = %F/defaults.conf\n\twriteable = yes\n\tenable spoolss = yes\n[music]\n\tpath = /srv/music\n",
         {{"defaults.conf", "read only = yes\ndisable spoolss = yes\n"}}, "music"},
        {"an include line behind a no-break space is no include",
         "[global]\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n\t\u00a0include = %F/extra.conf\n",
         {{"extra.conf", "guest ok = yes\n"}}, "pub"},
        {"parametric names that end in a no-break space",
         "[global]\n\tfoo:bar\u00a0 = x\n\tfoo:bar = y\n[pub]\n\tpath = /srv/pub\n\tfoo:baz\u00a0 = z\n\tfoo:baz = w\n", {},
         "pub"},
        {"a home server with per-machine includes",
         "[global]\n\tworkgroup = HOME\n\tserver string = Home NAS\n\tinclude = %F/smb.conf.%m\n\tmap to guest = bad user\n"
         "[homes]\n\tcomment = Home Directories\n\tbrowseable = no\n\twritable = yes\n\tcreate mode = 0600\n"
         "\tdirectory mode = 0700\n"
         "[media]\n\tpath = /srv/media\n\tpublic = yes\n\twrite ok = no\n\tinclude = %F/media-%U.conf\n",
         {{"smb.conf.", "server string = Fallback\n"}, {"media-.conf", "browseable = no\n"}}, "media"},
        {"a printer server with inverse synonyms and an include",
         "[global]\n\tworkgroup = OFFICE\n\tprinting = cups\n\tprintcap name = cups\n\tenable spoolss = yes\n"
         "\tinclude = %F/printers.conf\n"
         "[printers]\n\tcomment = All Printers\n\tpath = /var/spool/samba\n\tprint ok = yes\n\twritable = no\n"
         "\tpublic = yes\n"
         "[print$]\n\tpath = /var/lib/samba/printers\n\twrite ok = yes\n\tguest ok = no\n",
         {{"printers.conf", "guest ok = yes\nload printers = yes\n"}}, "print$"},
        {"a domain member with a recycle bin and per-user includes",
         "[global]\n\tworkgroup = CORP\n\tsecurity = ads\n\trealm = CORP.EXAMPLE.COM\n\tidmap config * : backend = tdb\n"
         "\tidmap config * : range = 3000-7999\n\twinbind use default domain = yes\n\tinclude = %F/users/%U.conf\n"
         "[daten]\n\tcomment = Gemeinsame Daten f\u00fcr alle\n\tpath = /srv/daten\n\twriteable = yes\n"
         "\tvfs objects = recycle\n\trecycle:repository = .papierkorb/%U\n\trecycle:keeptree = yes\n"
         "\tinclude = %F/daten-%m.conf\n\tforce create mode = 0664\n",
         {{"daten-.conf", "read only = yes\nbrowseable = no\n"}}, "daten"},
        // names, copies and values Samba keeps
        {"a copy of a share whose name sorts later",
         "[global]\n\tworkgroup = WG\n[zbase]\n\tpath = /srv/z\n\tread only = no\n\tcomment = base\n"
         "[child]\n\tcopy = zbase\n\tcomment = child\n",
         {}, "child"},
        {"a copy of a share whose name sorts earlier",
         "[global]\n\tworkgroup = WG\n[abase]\n\tpath = /srv/a\n\tguest ok = yes\n[zcopy]\n\tcopy = abase\n\tpath = /srv/zc\n",
         {}, "abase"},
        {"a chain of copies against name order",
         "[global]\n\tworkgroup = WG\n[z3]\n\tpath = /srv/z3\n\tbrowseable = no\n[m2]\n\tcopy = z3\n\tcomment = m2\n"
         "[a1]\n\tcopy = m2\n\tpath = /srv/a1\n",
         {}, "z3"},
        {"a copy that sets Samba's default where its source does not",
         "[global]\n\tworkgroup = WG\n[base]\n\tpath = /srv/base\n\tread only = no\n\tavailable = no\n"
         "[copy]\n\tread only = yes\n\tcopy = base\n\tavailable = yes\n",
         {}, "base"},
        {"names Unicode folds together and Samba does not",
         "[global]\n\tworkgroup = WG\n[\u00b5]\n\tpath = /srv/micro\n\tcomment = micro sign\n[\u039c]\n\tpath = /srv/mu\n"
         "[\u017f]\n\tpath = /srv/long-s\n[s]\n\tpath = /srv/s\n\tread only = no\n[other]\n\tpath = /srv/other\n",
         {}, "other"},
        {"parametric names with \"/\" in [global] and a share",
         "[global]\n\tworkgroup = WG\n\tmy/module:option = 1\n\tx:y/z = 3\n[pub]\n\tpath = /srv/pub\n\tx/y:z = 2\n"
         "[global/x]\n\tpath = /srv/gx\n\ta/b:c = 5\n",
         {}, "pub"},
        {"unavailable shares Samba does not force off",
         "[global]\n\tworkgroup = WG\n\thost msdfs = yes\n[off]\n\tmsdfs proxy = \\\\srv\\share\n\tavailable = no\n"
         "[on]\n\tmsdfs proxy = \\\\srv\\other\n[homes]\n\tavailable = no\n[printers]\n\tprintable = yes\n"
         "[pub]\n\tpath = /srv/pub\n",
         {}, "pub"},
        {"[global] unavailable", "[global]\n\tworkgroup = WG\n\tavailable = no\n[pub]\n\tpath = /srv/pub\n\tavailable = yes\n",
         {}, "pub"},
        {"an AD member whose shares copy a template",
         "[global]\n\tworkgroup = EXAMPLE\n\trealm = EXAMPLE.COM\n\tsecurity = ads\n\tidmap config * : backend = tdb\n"
         "\tidmap config * : range = 3000-7999\n\tidmap config EXAMPLE : backend = rid\n"
         "\tidmap config EXAMPLE : range = 10000-999999\n\tvfs objects = acl_xattr\n\tmap acl inherit = yes\n"
         "[template]\n\tpath = /srv/template\n\tread only = no\n\tvfs objects = acl_xattr recycle\n"
         "\trecycle:repository = .recycle/%U\n\trecycle:keeptree = yes\n\tavailable = no\n"
         "[Sales]\n\tcopy = template\n\tpath = /srv/sales\n\tavailable = yes\n"
         "[Finance]\n\tcopy = template\n\tpath = /srv/finance\n\tavailable = yes\n\tvalid users = @finance\n",
         {}, "Sales"},
        {"an included file's parametric options beside copies in smb.conf",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/extra.conf\n[template]\n\tpath = /srv/t\n\tread only = no\n"
         "\tavailable = no\n[pub]\n\tcopy = template\n\tpath = /srv/pub\n\tavailable = yes\n\tx/y:z = 2\n",
         {{"extra.conf", "\tmy/module:option = 1\n\tserver string = extra\n"}}, "pub"},
        {"a home server with printers, copies and names beyond ASCII",
         "[global]\n\tworkgroup = HOME\n\tserver string = Home server\n\tprinting = cups\n\tload printers = yes\n"
         "[homes]\n\tbrowseable = no\n\tread only = no\n[printers]\n\tpath = /var/spool/samba\n\tprintable = yes\n"
         "[Fotos]\n\tpath = /srv/fotos\n\tread only = no\n\tvfs objects = recycle\n\trecycle:repository = .papierkorb\n"
         "[M\u00fcsik]\n\tcopy = Fotos\n\tpath = /srv/m\u00fcsik\n\tcomment = Musik f\u00fcr alle\n"
         "[\u00c9t\u00e9]\n\tcopy = M\u00fcsik\n\tpath = /srv/\u00e9t\u00e9\n",
         {}, "Fotos"},
        // servers named after their host, and other real-world shapes
        {"a home server named after its host",
         "[global]\n\tworkgroup = HOME\n\tserver string = %h\n\tsecurity = user\n\tmap to guest = bad user\n"
         "\tlog file = /var/log/samba/log.%m\n\tmax log size = 1000\n"
         "[homes]\n\tcomment = Home Directories\n\tbrowseable = no\n\tread only = no\n\tvalid users = %S\n"
         "[media]\n\tpath = /srv/media\n\tguest ok = yes\n\tread only = yes\n",
         {}, "media"},
        {"a printer server",
         "[global]\n\tworkgroup = OFFICE\n\tprinting = cups\n\tprintcap name = cups\n\tload printers = yes\n"
         "\tdisable spoolss = no\n"
         "[printers]\n\tcomment = All Printers\n\tpath = /var/spool/samba\n\tprintable = yes\n\tbrowseable = no\n"
         "\tguest ok = yes\n\tcreate mask = 0700\n"
         "[print$]\n\tcomment = Printer Drivers\n\tpath = /var/lib/samba/printers\n\twrite list = root\n",
         {}, "print$"},
        {"a recycle bin, and letters beyond ASCII",
         "[global]\n\tworkgroup = BÜRO\n\tunix charset = UTF-8\n"
         "[Projekte]\n\tcomment = Gemeinsame Dateien für das Büro\n\tpath = /srv/projekte/größe\n"
         "\tvfs objects = recycle\n\trecycle:versions = yes\n\trecycle:repository = .recycle/%U\n"
         "\trecycle:keeptree = yes\n\trecycle:exclude = *.tmp|*.temp|~$*\n\tread only = no\n",
         {}, "Projekte"},
        // shapes of real files: parametric options, shares an included file defines, copies of them
        {"a Time Machine share that sets what [global] sets",
         "[global]\n\tworkgroup = WG\n\tfruit:time machine = yes\n\tfruit:advertise_fullsync = true\n"
         "[share]\n\tpath = /srv/share\n\tvfs objects = catia fruit streams_xattr\n"
         "[tm]\n\tpath = /srv/tm\n\tvfs objects = catia fruit streams_xattr\n\tfruit:time machine = yes\n\tvalid users = tm\n",
         {}, "share"},
        {"shares defined in an included file",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/shares.conf\n[local]\n\tpath = /srv/local\n",
         {{"shares.conf", "[media]\n\tpath = /srv/media\n\tread only = yes\n[backup]\n\tpath = /srv/backup\n"
                          "\tvalid users = bob\n"}},
         "media"},
        {"a Time Machine share defined in an included file",
         "[global]\n\tworkgroup = WG\n\tfruit:time machine = yes\n\tinclude = %F/tm.conf\n[local]\n\tpath = /srv/local\n",
         {{"tm.conf", "[tm]\n\tpath = /srv/tm\n\tvfs objects = catia fruit streams_xattr\n\tfruit:time machine = yes\n"
                      "\tfruit:aapl = yes\n"}},
         "tm"},
        {"a recycle bin that one share turns off with an empty repository",
         "[global]\n\tworkgroup = WG\n\tvfs objects = recycle\n\trecycle:repository = .recycle/%U\n\tfoo:bar =\n"
         "[pub]\n\tpath = /srv/pub\n\trecycle:repository =\n[scratch]\n\tpath = /srv/scratch\n\tx:y =\n",
         {}, "scratch"},
        {"a share's include line defines more shares",
         "[global]\n\tworkgroup = WG\n[local]\n\tpath = /srv/local\n\tinclude = %F/more.conf\n",
         {{"more.conf", "[media]\n\tpath = /srv/media\n[backup]\n\tpath = /srv/backup\n\tvalid users = bob\n"
                        "\tfruit:aapl = yes\n"}},
         "backup"},
        {"shares copy a template that an included file defines",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/templates.conf\n[Sales]\n\tcopy = template\n\tpath = /srv/sales\n"
         "\tavailable = yes\n\trecycle:repository = .sales\n[Finance]\n\tcopy = template\n\tpath = /srv/finance\n\tavailable = yes\n\tread only = yes\n",
         {{"templates.conf", "[template]\n\tpath = /srv/template\n\tread only = no\n\tvalid users = @staff\n"
                             "\trecycle:repository = .recycle/%U\n\tavailable = no\n"}},
         "Sales"},
        // edits of values an included file gives
        {"a share's comment from its own included file",
         "[global]\n\tworkgroup = OFFICE\n[projects]\n\tpath = /srv/projects\n\tinclude = %F/projects.conf\n"
         "\tforce group = staff\n",
         {{"projects.conf", "comment = Project files\nvalid users = @staff\nwrite list = @leads\n"}}, "projects"},
        {"home folders whose comment a per-machine file gives",
         "[global]\n\tworkgroup = HOME\n\tinclude = %F/smb.conf.%m\n[homes]\n\tinclude = %F/homes-%m.conf\n"
         "\tbrowseable = no\n\tread only = no\n",
         {{"smb.conf.", "server string = Fallback\n"}, {"homes-.conf", "comment = Home of %U\n\tvalid users = %S\n"}},
         "homes"},
        // edits of values smb.conf sets and an included file sets again
        {"a share's own comment that its included file sets again",
         "[global]\n\tworkgroup = OFFICE\n[projects]\n\tpath = /srv/projects\n\tcomment = Projects\n\tbrowseable = no\n"
         "\tinclude = %F/projects.conf\n",
         {{"projects.conf", "comment = Project files\nbrowseable = yes\n"}}, "projects"},
        {"a home server whose per-machine files override its own values",
         "[global]\n\tworkgroup = HOME\n\tserver string = Home Server\n\tinclude = %F/smb.conf.%m\n"
         "[homes]\n\tcomment = Home Directories\n\tread only = no\n\tinclude = %F/homes-%m.conf\n",
         {{"smb.conf.", "server string = Fallback\n"}, {"homes-.conf", "comment = Home of %U\nread only = yes\n"}},
         "homes"},
        // shares marked unavailable that Samba would serve without it, sections that say nothing of their own
        {"an unavailable share whose path [global] gives",
         "[global]\n\tworkgroup = WG\n\tpath = /srv\n[closed]\n\tavailable = no\n[pub]\n\tpath = /srv/pub\n", {},
         "closed"},
        {"an unavailable share beside an msdfs proxy of [global]",
         "[global]\n\tworkgroup = WG\n\thost msdfs = yes\n\tmsdfs proxy = \\\\srv\\share\n[closed]\n\tavailable = no\n",
         {}, "closed"},
        {"an unavailable share whose own path is [global]'s",
         "[global]\n\tworkgroup = WG\n\tpath = /srv\n[same]\n\tpath = /srv\n\tavailable = no\n", {}, "same"},
        {"an unavailable [homes] written with a trailing blank",
         "[global]\n\tworkgroup = WG\n[homes ]\n\tavailable = no\n[pub]\n\tpath = /srv/pub\n", {}, "homes "},
        {"a misspelt [global] beside an empty section and one only marked off",
         "[global]\n\tworkgroup = WG\n[globe]\n\tworkgroup = WG\n\tserver string = misspelt\n[empty]\n"
         "[off]\n\tavailable = no\n[pub]\n\tpath = /srv/pub\n",
         {}, "globe"},
        {"an empty section whose path [global] gives", "[global]\n\tworkgroup = WG\n\tpath = /srv\n[empty]\n[pub]\n",
         {}, "empty"},
        {"a section only marked off beside an include",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/extra.conf\n[off]\n\tavailable = no\n[empty]\n",
         {{"extra.conf", "server string = extra\n"}}, "off"},
        {"a section spelt two ways, its include line under the second",
         "[global]\n\tworkgroup = WG\n[\u00e9]\n\tpath = /srv/e\n[\u00c9]\n\tinclude = %F/e.conf\n",
         {{"e.conf", "read only = no\n"}}, "\u00e9"},
        // two include lines of a section: the first sets a value, the second opens a section
        {"two [global] include lines, the first sets a value, the second opens a share",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/a.conf\n\tinclude = %F/b.conf\n[local]\n\tpath = /srv/local\n",
         {{"a.conf", "server string = From A\n"}, {"b.conf", "[media]\n\tpath = /srv/media\n"}}, "local"},
        {"two include lines of a share, the first sets its comment, the second opens a share",
         "[global]\n\tworkgroup = WG\n[data]\n\tpath = /srv/data\n\tinclude = %F/first.conf\n\tinclude = %F/second.conf\n",
         {{"first.conf", "comment = From First\n"}, {"second.conf", "[extra]\n\tpath = /srv/extra\n"}}, "data"},
        // copies as Samba reads them: sources named in other letters' case or defined in an included file, loops
        {"a copy naming its source in other letters' case",
         "[global]\n\tworkgroup = WG\n[\u00e9t\u00e9]\n\tpath = /srv/ete\n\tread only = no\n[c]\n\tcopy = \u00c9T\u00c9\n"
         "\tcomment = c\n",
         {}, "c"},
        {"a share whose only line copies a share an included file defines",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/shares.conf\n[alias]\n\tcopy = media\n[local]\n\tpath = /srv/local\n",
         {{"shares.conf", "[media]\n\tpath = /srv/media\n\tcomment = Media\n\tread only = no\n"}}, "alias"},
        {"a loop of copies through a section opened again",
         "[global]\n\tworkgroup = WG\n[a]\n\tpath = /srv/a\n\tcomment = a\n\tx:y = 1\n[b]\n\tcopy = a\n\tread only = no\n"
         "\tx:y = 2\n\tguest ok = yes\n[a]\n\tcopy = b\n\tguest ok = no\n",
         {}, "b"},
        {"a loop of three copies, its first section holding nothing else",
         "[global]\n\tworkgroup = WG\n[z]\n[m]\n\tcopy = z\n\tpath = /srv/m\n[a]\n\tcopy = m\n\tcomment = a\n[z]\n\tcopy = a\n",
         {}, "m"},
        {"a copy's own parametric option that sorts before its copy line",
         "[global]\n\tworkgroup = WG\n[tmpl]\n\tpath = /srv/t\n\tacl_xattr:ignore system acls = no\n"
         "[data]\n\tcopy = tmpl\n\tacl_xattr:ignore system acls = yes\n\tpath = /srv/data\n",
         {}, "data"},
        // the log level, which testparm sets from its command line
        {"a log level in [global]", "[global]\n\tworkgroup = WG\n\tlog level = 3 passdb:5\n[pub]\n\tpath = /srv/pub\n", {},
         "pub", "log level = 3 passdb:5"},
        {"the log level spelt debug level", "[global]\n\tdebug level = 2\n[pub]\n\tpath = /srv/pub\n", {}, "pub",
         "log level = 2"},
        {"the log level spelt debuglevel twice: the last one counts",
         "[global]\n\tdebuglevel = 1\n\tworkgroup = WG\n\tdebuglevel = 4 auth:10\n[pub]\n\tpath = /srv/pub\n", {}, "pub",
         "log level = 4 auth:10"},
        {"a log level in [global] opened again after a share",
         "[global]\n\tlog level = 1\n[pub]\n\tpath = /srv/pub\n[global]\n\tlog level = 2 smb:3\n", {}, "pub",
         "log level = 2 smb:3"},
        {"a log level in a share, which Samba ignores",
         "[global]\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n\tlog level = 4\n", {}, "pub", ""},
        {"a log level of 0 before an include line",
         "[global]\n\tlog level = 0\n\tinclude = %F/extra.conf\n[pub]\n\tpath = /srv/pub\n",
         {{"extra.conf", "server string = extra\n"}}, "pub", "log level = 0\ninclude = %F/extra.conf"},
        {"a log level after an include line whose file sets it too",
         "[global]\n\tinclude = %F/%m.conf\n\tdebug level = 2\n[pub]\n\tpath = /srv/pub\n",
         {{".conf", "log level = 5\n"}}, "pub", "include = %F/%m.conf\nlog level = 2"},
        // what testparm's normal form hides
        {"quoted list items in [global] and in a share",
         "[global]\n\tworkgroup = WG\n\tinterfaces = \"lo;capability=RSS,speed=10000000000\" lo\n"
         "[pub]\n\tpath = /srv/pub\n\tvalid users = \"a,b\" c\n",
         {}, "pub", nullptr,
         {"interfaces = \"lo;capability=RSS,speed=10000000000\" lo", "valid users = \"a,b\" c"}},
        {"share values that differ from [global]'s only in letter case or a variable's",
         "[global]\n\tworkgroup = WG\n\tforce group = users\n\troot preexec = /usr/bin/logger %S\n"
         "[data]\n\tpath = /srv/data\n\tforce group = Users\n\troot preexec = /usr/bin/logger %s\n",
         {}, "data", nullptr, {}, {},
         {{"data", "force group", "Users"}, {"data", "root preexec", "/usr/bin/logger %s"}}},
        {"a [global] value that differs from the default only in letter case",
         "[global]\n\tworkgroup = WG\n\tguest account = NOBODY\n[pub]\n\tpath = /srv/pub\n", {}, "pub", nullptr,
         {}, {}, {{"global", "guest account", "NOBODY"}}},
        {"the NetBIOS name set to the host's name",
         "[global]\n\tnetbios name = %H\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n", {}, "pub", nullptr,
         {"netbios name = %N"}},
        {"home shares that auto services loads",
         "[global]\n\tworkgroup = WG\n\tauto services = root\n[homes]\n\tcomment = Homes\n\tread only = no\n"
         "[pub]\n\tpath = /srv/pub\n",
         {}, "pub", nullptr, {}, {"[root]"}},
        {"a log level that only an included file sets",
         "[global]\n\tworkgroup = WG\n\tinclude = %F/logging-%m.conf\n[pub]\n\tpath = /srv/pub\n",
         {{"logging-.conf", "log level = 3 passdb:5\n"}}, "pub", "include = %F/logging-%m.conf"},
    };
    return cases;
}

// Real files' shapes that Samba's loader reads otherwise than their lines say at first sight, each
// saved as Samba reads it.
const std::vector<AcceptedCase>& loaderCases()
{
    // In each of these the obvious reading is the wrong one. [c] copies a and then b, so its path
    // is /srv/b. [data] sets .bin before its copy line, and the copy puts .base over it. In [lp]
    // the late "printing = bsd" replaces the share's own print command. The list line
    // "-AES-256-CCM" removes an item and leaves AES-256-GCM. U+212A, the Kelvin sign, becomes k in
    // Unicode's lower case but not in Samba's, so that line sets nothing and guest ok stays No.
    static const std::vector<AcceptedCase> cases = {
        // what Samba's loader makes of a text: the server role's values, idmap ranges, printing
        // commands, parametric options, an include's variables, hidden and template sections
        {"an AD DC (the role sets rpc servers, map archive, vfs objects)",
         "[global]\n\tnetbios name = DC1\n\trealm = EXAMPLE.COM\n\tserver role = active directory domain controller\n"
         "\tworkgroup = EXAMPLE\n\tidmap_ldb:use rfc2307 = yes\n"
         "[netlogon]\n\tpath = /var/lib/samba/sysvol/example.com/scripts\n\tread only = No\n"
         "[sysvol]\n\tpath = /var/lib/samba/sysvol\n\tread only = No\n",
         {}, "sysvol"},
        {"idmap uid and idmap gid, which Samba reads as idmap config * : range",
         "[global]\n\tworkgroup = WG\n\tidmap uid = 10000-20000\n\tidmap gid = 10000-20000\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub"},
        {"printers with printing = bsd in [global] and in the share",
         "[global]\n\tworkgroup = WG\n\tprinting = bsd\n\tload printers = no\n"
         "[printers]\n\tpath = /var/spool/samba\n\tprintable = yes\n\tprinting = bsd\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub"},
        {"printers with printing = sysv in the share alone",
         "[global]\n\tworkgroup = WG\n\tload printers = no\n"
         "[printers]\n\tpath = /var/spool/samba\n\tprintable = yes\n\tprinting = sysv\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub"},
        {"a share's own parametric option that a later copy overwrites",
         "[global]\n\tworkgroup = WG\n\trecycle:repository = .trash\n"
         "[base]\n\tpath = /srv/base\n\trecycle:repository = .base\n"
         "[data]\n\trecycle:repository = .bin\n\tcopy = base\n\tpath = /srv/data\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub", nullptr, {}, {}, {{"data", "recycle:repository", ".base"}}},
        {"[global] opened again after a share with a parametric option",
         "[global]\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n[global]\n\tfoo:bar = 2\n", {}, "pub"},
        {"a share opened again, its first part setting a parametric option",
         "[global]\n\tworkgroup = WG\n[data]\n\tpath = /srv/data\n\tfoo:bar = 1\n[pub]\n\tpath = /srv/pub\n"
         "[data]\n\tcomment = again\n",
         {}, "pub"},
        {"an include path with %L written before the NetBIOS name",
         "[global]\n\tinclude = %F/%L.conf\n\tnetbios name = SRV2\n\tworkgroup = WG\n[pub]\n\tpath = /srv/pub\n",
         {{"SRV2.conf", "workgroup = READ_AFTER_THE_NAME\n"}}, "pub"},
        {"a share marked invalid, which Samba never serves",
         "[global]\n\tworkgroup = WG\n[data]\n\tpath = /srv/data\n\t-valid = no\n[pub]\n\tpath = /srv/pub\n", {}, "pub"},
        {"a copy of a share read before a later [global] comment",
         "[global]\n\tworkgroup = WG\n[base]\n\tpath = /srv/base\n[global]\n\tcomment = G\n"
         "[copied]\n\tcopy = base\n\tpath = /srv/copied\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub"},
        {"home shares with fruit options",
         "[global]\n\tworkgroup = WG\n\tvfs objects = fruit streams_xattr\n"
         "[homes]\n\tbrowseable = no\n\tread only = no\n\tfruit:time machine = yes\n\tfruit:metadata = stream\n"
         "[pub]\n\tpath = /srv/pub\n",
         {}, "pub"},
        {"a template section with a blank in its name",
         "[global]\n\tworkgroup = WG\n[AUTOMOUNT TEMPLATE]\n\tpath = /mnt/%S\n\tbrowseable = no\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub"},
        // what Samba read, kept where the text says otherwise at first sight
        {"a share with two copy lines: the second's values",
         "[global]\n\tworkgroup = WG\n[a]\n\tpath = /srv/a\n[b]\n\tpath = /srv/b\n[c]\n\tcopy = a\n\tcopy = b\n"
         "[pub]\n\tpath = /srv/pub\n",
         {}, "pub", nullptr, {}, {}, {{"c", "path", "/srv/b"}}},
        {"a parameter name that matches only through Unicode's lower case, which Samba ignores",
         "[global]\n\tworkgroup = WG\n[guests]\n\tpath = /srv/guests\n\tguest o\u212a = yes\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub", nullptr, {}, {}, {{"guests", "guest ok", "No"}}},
        {"printing set in a share after its own commands, which it resets",
         "[global]\n\tworkgroup = WG\n\tprinting = bsd\n\tload printers = no\n"
         "[lp]\n\tpath = /var/spool/lp\n\tprintable = yes\n\tprint command = /usr/local/bin/myprint %s\n"
         "\tlpq command = /usr/local/bin/myq\n\tlprm command = /usr/local/bin/myrm %j\n\tprinting = bsd\n"
         "[pub]\n\tpath = /srv/pub\n",
         {}, "pub", nullptr, {}, {}, {{"lp", "print command", "lpr -r -P'%p' %s"}}},
        {"a list line that takes an item away from the line before",
         "[global]\n\tworkgroup = WG\n\tserver smb3 encryption algorithms = AES-256-GCM AES-256-CCM\n"
         "\tserver smb3 encryption algorithms = -AES-256-CCM\n[pub]\n\tpath = /srv/pub\n",
         {}, "pub", nullptr, {}, {}, {{"global", "server smb3 encryption algorithms", "AES-256-GCM"}}},
    };
    return cases;
}

// The lines of an smb.conf text that set the log level, in any spelling, or include a file: trimmed, in
// their order.
QString logLevelLinesOf(const QByteArray& smbConf)
{
    // Blanks between the two words are optional, so "log level", "loglevel" and "debuglevel" all
    // match. The multiline option lets ^ and $ hold at each line, and since the word must come
    // first, a commented-out line is not found. Only blanks and tabs may precede it: a no-break
    // space before include makes it no include for Samba either. Sections are not looked at, so a
    // log level inside a share is found too, and the case that has one expects it to be gone after
    // a save.
    static const QRegularExpression line(R"(^[ \t]*((?:log|debug)[ \t]*level|include)[ \t]*=.*$)",
                                         QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    // Capture 0 is the whole line with its indent, which trimming removes because the cases are
    // written without it.
    for (auto it = line.globalMatch(QString::fromUtf8(smbConf)); it.hasNext();)
        found << it.next().captured(0).trimmed();
    // Joined the way a case writes several lines, as in "log level = 0\ninclude = ...". With no
    // match the result is empty, which is what a case with "" expects.
    return found.join('\n');
}

// What testparm's full reading cannot show, as the case says it must stand after a save.
void expectBlindSpotsKept(const AcceptedCase& c, const SambaHostRoot& host)
{
    // Read from the host on each call, because the function runs once after each of the two saves
    // and must see the newest text.
    const QString saved = QString::fromUtf8(host.readSmbConf());
    // Whole trimmed lines, so a kept line has to match from end to end and cannot hide inside a
    // longer one. Its section is not checked.
    QStringList lines;
    for (const QString& line : saved.split(u'\n'))
        lines << line.trimmed();
    // Cut at the first dot, so "nas.lan" gives "nas"; in capitals it is what "%N" stands for.
    const QString hostName = platform::runProgram("/bin/hostname", {}).output.trimmed().section(u'.', 0, 0);
    for (const char* kept : c.keptLines)
        EXPECT_TRUE(lines.contains(QString::fromUtf8(kept).replace("%N", hostName.toUpper()))) << kept << "\n" << saved.toStdString();
    // Searched in the whole text without regard to letter case, so [ROOT] would be found as well.
    // For "auto services = root" Samba makes [root] out of [homes] by itself; written into the
    // file, it would become a share of its own.
    for (const char* header : c.absentSections)
        EXPECT_FALSE(saved.contains(QString::fromUtf8(header), Qt::CaseInsensitive)) << header << "\n" << saved.toStdString();
    // Asks testparm for one parameter at a time and compares the answer exactly. This shows what
    // the full reading compares away: "Users" in the share against "users" in [global], or %s
    // against %S in a command.
    for (const auto& [section, parameter, value] : c.values) {
        EXPECT_EQ(testparmValue(host.smbConf(), section, parameter).toStdString(), value) << section << "/" << parameter << "\n" << saved.toStdString();
    }
}

// The share's section in a full reading, its comment line left out.
QMap<QString, QString> withoutComment(QMap<QString, QString> reading, const QString& header)
{
    // Matches one line as the full reading prints it, with its tab and its line end. [^\n]* keeps
    // the match from running into the next parameter.
    static const QRegularExpression comment("\tcomment = [^\n]*\n");
    // The reading was passed by value, so the caller's map keeps its comment. If the section is
    // missing, operator[] adds it with an empty text, and it then compares like a section that
    // held nothing but a comment. Comments of other sections stay in and are compared.
    reading[header].remove(comment);
    return reading;
}

// Unchanged, Samba reads the saved file as before; with one share's comment edited, that comment anew
// and everything else as before.
void expectSavedAsSambaReadsIt(const AcceptedCase& c)
{
    // The checks run in a loop over many cases; the trace adds the case's name to each failure
    // below, including those raised in helper functions.
    SCOPED_TRACE(c.name);
    // Created anew for each case, so no case starts from the files of the one before.
    SambaHostRoot host;
    // Needed before anything is written: the included files go here, and the include lines in
    // smb.conf have to name the same place.
    const QString folder = configurationFolder(host);
    // Written ahead of the first reading. An include whose file is missing counts as empty, and
    // the baseline would then lack the file's values.
    for (const auto& [file, text] : c.files)
        writeFile(folder + u'/' + QString::fromUtf8(file), QString::fromUtf8(text));
    // Only the first label, since a NetBIOS name holds no domain part.
    const QString hostName = platform::runProgram("/bin/hostname", {}).output.trimmed().section(u'.', 0, 0);
    // The case's placeholders are filled in here, before Samba sees the text. "%H" would otherwise
    // reach Samba as a variable of its own.
    host.writeSmbConf(QString::fromUtf8(c.smbConf).replace("%F", folder).replace("%H", hostName).toUtf8());
    // The baseline for both saves. It is taken from the original text and not renewed after the
    // first save, so a change that the first save brought in cannot pass as the expected state of
    // the second.
    const QMap<QString, QString> before = fullReading(host.smbConf());
    // An empty reading on both sides would compare equal and prove nothing. ASSERT leaves only
    // this function, so the loop in the test goes on with the next case.
    ASSERT_FALSE(before.isEmpty()) << "testparm does not accept the case";

    // First round: a save without an edit. If it fails, the comparisons below would look at the
    // text the test itself wrote, so the case ends here.
    ASSERT_TRUE(savedAsLoaded(host));
    // Compares all sections with all their parameters at once; the saved text is added to the
    // message because the reading alone does not show which line caused a difference.
    EXPECT_EQ(fullReading(host.smbConf()), before) << host.readSmbConf().toStdString();
    // Null and "" mean different things: null skips the check, while "" demands that no log level
    // and no include line be left. Both give an empty string here, so the conditions below test
    // the pointer and not this text.
    const QString logLevel = c.logLevelLines ? QString::fromUtf8(c.logLevelLines).replace("%F", folder) : QString();
    if (c.logLevelLines) {
        // The include lines are part of the comparison because their place matters: a log level
        // set before an include can be overridden by the included file, one set after it cannot.
        EXPECT_EQ(logLevelLinesOf(host.readSmbConf()).toStdString(), logLevel.toStdString()) << host.readSmbConf().toStdString();
    }
    // Has to come before the second save, which overwrites the file.
    expectBlindSpotsKept(c, host);

    // Second round: the window is created after the first save, so the edit is made on a
    // configuration that has already been through one save.
    Window window;
    window.load();
    // The case's spelling only has to match apart from letter case, and the first share that fits
    // is taken.
    const auto edited = std::find_if(window.shares.begin(), window.shares.end(), [&](const auto& share) {
        return shareSection(*share).compare(QString::fromUtf8(c.editedShare), Qt::CaseInsensitive) == 0;
    });
    // Guards the next line: the end iterator must not be dereferenced. It fails if the edited
    // share is not among those the window offers.
    ASSERT_NE(edited, window.shares.end());
    // From here on the share's own spelling counts, not the one in the case: the key of the
    // comment and the header looked up in the reading are both built from it.
    const QString section = shareSection(**edited);
    (*edited)->setValue(section + "/comment", "edited");
    // Collects the messages of the save, so that a refused one can tell its reason in the failure.
    RecordingHost recorder;
    // Without a successful save the file would still hold the first round's text, and the checks
    // after it would blame the wrong step.
    ASSERT_TRUE(saveConfiguration(recorder, window.request(host)).saved) << recorder.messages.join('\n').toStdString();
    // Taken from the file on disk through testparm, so it shows what Samba makes of the edit and
    // not what the window holds.
    const QMap<QString, QString> after = fullReading(host.smbConf());
    // The key under which the full reading files this section, built once and used for both
    // readings so that they are looked up alike.
    const QString header = sectionHeader(u'[' + section + u']');
    // The tab and the line end are part of the search, so the value must be exactly "edited". For
    // a section that is missing, the constant map gives an empty text and the check fails. Where
    // an included file sets the comment too, as in the projects case, this shows that the edit
    // prevails over it.
    EXPECT_TRUE(after[header].contains("\tcomment = edited\n")) << after[header].toStdString();
    // The comment is taken out on both sides because the share may have had another one before, or
    // none. Only the edited section is treated so: in the abase case [zcopy] copies the edited
    // share and sets no comment, and it must not suddenly show "edited". A save that merely
    // changed the comment of the source and kept the copy line would fail here.
    EXPECT_EQ(withoutComment(after, header), withoutComment(before, header)) << host.readSmbConf().toStdString();
    // The same lines as after the first save: editing a share's comment must neither move nor add
    // a log level or include line.
    if (c.logLevelLines) {
        EXPECT_EQ(logLevelLinesOf(host.readSmbConf()).toStdString(), logLevel.toStdString()) << host.readSmbConf().toStdString();
    }
    // Repeated because the edit writes the file anew, and the quotes, letter case and sections
    // checked here would be lost without the full reading showing it.
    expectBlindSpotsKept(c, host);
}

} // namespace

// One test for the whole table. A failed ASSERT ends its own case only, so a single run reports
// all the cases that break.
TEST(SaveAcceptedConfigurations, UnchangedAndWithOneEditSambaReadsWhatItReadBefore)
{
    for (const AcceptedCase& c : acceptedCases())
        expectSavedAsSambaReadsIt(c);
}

// Kept apart from the table above so that a failure tells at once whether a save lost something
// the text says plainly or something that only the loader's rules bring about. The steps are the
// same for both tables.
TEST(SaveAcceptedConfigurations, WhatSambasLoaderMakesOfATextIsKept)
{
    for (const AcceptedCase& c : loaderCases())
        expectSavedAsSambaReadsIt(c);
}
