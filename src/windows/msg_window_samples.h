// One way to open each window request with texts from the text table, so that
// every window can be looked at (the automation driver's `window` command) and
// exercised.
#pragma once

#include <string>
#include <vector>

#include "windows/msg_window_base_control.h"

struct MsgWindowSample {
    std::string request;  // the request's kind: "MsgCom" for ShowMsgWindow_MsgCom
    std::string kind;     // the template kind it opens
    void (*open)(rt::World& world, const MessageWindowResultHandller& handler);
};

const std::vector<MsgWindowSample>& MsgWindowSamples();
// The sample of a request kind, or nullptr.
const MsgWindowSample* FindMsgWindowSample(const std::string& request);
