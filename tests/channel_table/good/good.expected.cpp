// Generated from good/good.tsv; edit that file, not this one.
#include "channel/ChannelTable.h"

namespace shell {

// Defines the same kind of table, with channel n at index n - 1, as the data the lookup test
// compares string by string. Thirteen rows follow one pattern; channels 3 and 9 instead carry
// characters that a generator or compiler could alter. Channel 3 has semicolons, brackets,
// dollar-brace forms and question-mark runs, where the escape \? yields a plain question mark but
// keeps two of them from starting a trigraph, which older C++ standards replace even inside
// literals. Channel 9 has a user part, ports, a query and an upper-case scheme and host, which
// must keep their case. The test does not compare the sixth column.
const ChannelEntry kChannelTable[kChannelCount] = {
    {"http://login.op01.example/client/login", "http://www.op01.example/", "http://pay.op01.example/?g=xy", "http://kf.op01.example/", "http://bbs.op01.example/f/xy", ""},  // channel 1
    {"http://login.op02.example/client/login", "http://www.op02.example/", "http://pay.op02.example/?g=xy", "http://kf.op02.example/", "http://bbs.op02.example/f/xy", ""},  // channel 2
    {"http://login.op03.example/a;b;c", "http://www.op03.example/[x];[y]", "http://pay.op03.example/${HOME}/$ENV{PATH}", "http://kf.op03.example/#top", "http://bbs.op03.example/?\?=a?\?/b?\?\?!", ""},  // channel 3
    {"http://login.op04.example/client/login", "http://www.op04.example/", "http://pay.op04.example/?g=xy", "http://kf.op04.example/", "http://bbs.op04.example/f/xy", ""},  // channel 4
    {"http://login.op05.example/client/login", "http://www.op05.example/", "http://pay.op05.example/?g=xy", "http://kf.op05.example/", "http://bbs.op05.example/f/xy", ""},  // channel 5
    {"http://login.op06.example/client/login", "http://www.op06.example/", "http://pay.op06.example/?g=xy", "http://kf.op06.example/", "http://bbs.op06.example/f/xy", ""},  // channel 6
    {"http://login.op07.example/client/login", "http://www.op07.example/", "http://pay.op07.example/?g=xy", "http://kf.op07.example/", "http://bbs.op07.example/f/xy", ""},  // channel 7
    {"http://login.op08.example/client/login", "http://www.op08.example/", "http://pay.op08.example/?g=xy", "http://kf.op08.example/", "http://bbs.op08.example/f/xy", ""},  // channel 8
    {"https://user@login.op09.example:8443/l?x=1&y=2", "https://www.op09.example:443", "HTTPS://PAY.OP09.EXAMPLE/", "http://kf.op09.example/~help/(a)", "http://bbs.op09.example/|x|", ""},  // channel 9
    {"http://login.op10.example/client/login", "http://www.op10.example/", "http://pay.op10.example/?g=xy", "http://kf.op10.example/", "http://bbs.op10.example/f/xy", ""},  // channel 10
    {"http://login.op11.example/client/login", "http://www.op11.example/", "http://pay.op11.example/?g=xy", "http://kf.op11.example/", "http://bbs.op11.example/f/xy", ""},  // channel 11
    {"http://login.op12.example/client/login", "http://www.op12.example/", "http://pay.op12.example/?g=xy", "http://kf.op12.example/", "http://bbs.op12.example/f/xy", ""},  // channel 12
    {"http://login.op13.example/client/login", "http://www.op13.example/", "http://pay.op13.example/?g=xy", "http://kf.op13.example/", "http://bbs.op13.example/f/xy", ""},  // channel 13
    {"http://login.op14.example/client/login", "http://www.op14.example/", "http://pay.op14.example/?g=xy", "http://kf.op14.example/", "http://bbs.op14.example/f/xy", ""},  // channel 14
    {"http://login.op15.example/client/login", "http://www.op15.example/", "http://pay.op15.example/?g=xy", "http://kf.op15.example/", "http://bbs.op15.example/f/xy", ""},  // channel 15
};

}  // namespace shell
