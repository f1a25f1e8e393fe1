/*
 * Carries a share request from the game to the clipboard. The setters return the intent itself so
 * that calls can be chained, and Activity::startActivity checks the finished intent, copies its
 * text, records it and shows a notice.
 */
#include "platform/device/Intent.h"

#include "platform/Log.h"
#include "platform/device/Clipboard.h"
#include "platform/device/Notice.h"

namespace tv {

const std::string Intent::ACTION_SEND = "ACTION_SEND";
const std::string Intent::EXTRA_SUBJECT = "EXTRA_SUBJECT";
const std::string Intent::EXTRA_TEXT = "EXTRA_TEXT";

Intent& Intent::setAction(const std::string& action) {
    action_ = action;
    return *this;
}
Intent& Intent::setType(const std::string& type) {
    type_ = type;
    return *this;
}
// A second value under the same name replaces the first.
Intent& Intent::putExtra(const std::string& name, const std::string& value) {
    extras_[name] = value;
    return *this;
}
std::string Intent::getStringExtra(const std::string& name) const {
    auto it = extras_.find(name);
    return it == extras_.end() ? std::string() : it->second;
}

Activity& Activity::Current() {
    static Activity activity;
    return activity;
}

// The check comes before any change, so a refused intent touches neither the clipboard, the list
// nor the notice. The type must begin with "text/": "text/plain" passes, "image/png" throws.
void Activity::startActivity(const Intent& intent) {
    // A desktop has one handler for shared text: the clipboard.
    bool text = intent.getType().rfind("text/", 0) == 0;
    if (intent.getAction() != Intent::ACTION_SEND || !text)
        throw ActivityNotFoundException("No activity found to handle the intent (action \"" +
                                        intent.getAction() + "\", type \"" + intent.getType() + "\")");
    std::string subject = intent.getStringExtra(Intent::EXTRA_SUBJECT);
    std::string body = intent.getStringExtra(Intent::EXTRA_TEXT);
    // Subject "Score" with body "120" becomes two lines, "Score" and "120".
    Clipboard::SetText(subject.empty() ? body : subject + "\n" + body);
    started_.push_back(intent);
    Notice::Show(subject.empty() ? "Copied to the clipboard - paste it to share"
                                 : "\"" + subject + "\" copied to the clipboard - paste it to share");
}

}  // namespace tv
