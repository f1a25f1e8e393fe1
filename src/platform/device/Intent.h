#pragma once
// Requests to the system that something be done by whichever app handles it, such as
// sharing a text: an intent with an action, a type and named extras, started from the
// current activity. On a desktop the shared subject and text go to the clipboard and a
// notice says so.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tv {

class Intent {
  public:
    static const std::string ACTION_SEND;
    static const std::string EXTRA_SUBJECT;
    static const std::string EXTRA_TEXT;

    Intent& setAction(const std::string& action);
    Intent& setType(const std::string& type);
    Intent& putExtra(const std::string& name, const std::string& value);

    const std::string& getAction() const { return action_; }
    const std::string& getType() const { return type_; }
    // Empty when the extra is not there.
    std::string getStringExtra(const std::string& name) const;
    const std::map<std::string, std::string>& extras() const { return extras_; }

  private:
    std::string action_, type_;
    std::map<std::string, std::string> extras_;
};

// No app can handle the intent.
class ActivityNotFoundException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Activity {
  public:
    // The activity the game runs in.
    static Activity& Current();
    // Throws ActivityNotFoundException for intents nothing on this system handles.
    void startActivity(const Intent& intent);
    // Intents handled so far (the scripted-run report lists them).
    const std::vector<Intent>& started() const { return started_; }
    void ClearForTests() { started_.clear(); }

  private:
    std::vector<Intent> started_;
};

}  // namespace tv
