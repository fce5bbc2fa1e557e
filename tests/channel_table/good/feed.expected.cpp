// Generated from good/feed.tsv; edit that file, not this one.
#include "channel/ChannelTable.h"

namespace shell {

const ChannelEntry kChannelTable[kChannelCount] = {
    {"http://login.op01.example/client/login", "http://www.op01.example/", "http://pay.op01.example/", "http://kf.op01.example/", "http://bbs.op01.example/", "http://dl.op01.example/talvor/Talvor-1-update.txt"},  // channel 1
    {"http://login.op02.example/client/login", "http://www.op02.example/", "http://pay.op02.example/", "http://kf.op02.example/", "http://bbs.op02.example/", ""},  // channel 2
    {"http://login.op03.example/client/login", "http://www.op03.example/", "http://pay.op03.example/", "http://kf.op03.example/", "http://bbs.op03.example/", ""},  // channel 3
    {"http://login.op04.example/client/login", "http://www.op04.example/", "http://pay.op04.example/", "http://kf.op04.example/", "http://bbs.op04.example/", ""},  // channel 4
    {"http://login.op05.example/client/login", "http://www.op05.example/", "http://pay.op05.example/", "http://kf.op05.example/", "http://bbs.op05.example/", ""},  // channel 5
    {"http://login.op06.example/client/login", "http://www.op06.example/", "http://pay.op06.example/", "http://kf.op06.example/", "http://bbs.op06.example/", ""},  // channel 6
    {"http://login.op07.example/client/login", "http://www.op07.example/", "http://pay.op07.example/", "http://kf.op07.example/", "http://bbs.op07.example/", ""},  // channel 7
    {"http://login.op08.example/client/login", "http://www.op08.example/", "http://pay.op08.example/", "http://kf.op08.example/", "http://bbs.op08.example/", ""},  // channel 8
    {"http://login.op09.example/client/login", "http://www.op09.example/", "http://pay.op09.example/", "http://kf.op09.example/", "http://bbs.op09.example/", ""},  // channel 9
    {"http://login.op10.example/client/login", "http://www.op10.example/", "http://pay.op10.example/", "http://kf.op10.example/", "http://bbs.op10.example/", ""},  // channel 10
    {"http://login.op11.example/client/login", "http://www.op11.example/", "http://pay.op11.example/", "http://kf.op11.example/", "http://bbs.op11.example/", ""},  // channel 11
    {"http://login.op12.example/client/login", "http://www.op12.example/", "http://pay.op12.example/", "http://kf.op12.example/", "http://bbs.op12.example/", ""},  // channel 12
    {"http://login.op13.example/client/login", "http://www.op13.example/", "http://pay.op13.example/", "http://kf.op13.example/", "http://bbs.op13.example/", ""},  // channel 13
    {"http://login.op14.example/client/login", "http://www.op14.example/", "http://pay.op14.example/", "http://kf.op14.example/", "http://bbs.op14.example/", ""},  // channel 14
    {"http://login.op15.example/client/login", "http://www.op15.example/", "http://pay.op15.example/", "http://kf.op15.example/", "http://bbs.op15.example/", "https://dl.op15.example/win/Talvor-15-update.txt"},  // channel 15
};

}  // namespace shell
