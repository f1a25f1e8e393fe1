/*
 * Pins down how the static input manager creates, replaces, refuses and drops named axes and
 * buttons. Values go in through SetAxis or through a VirtualAxis or VirtualButton object, and are
 * read back by name through the manager's getters. The active input is reached through a static
 * call and outlives a test, so the fixture clears it before and after each one. Reading is not
 * neutral: asking for a missing name registers it, so existence has to be checked before a value
 * is read.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "simulator/flight/CrossPlatformInputManager.h"

namespace tv {
namespace {

class CrossPlatformInputManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CrossPlatformInputManager::activeInput().Clear();
        Log::Clear();
    }
    void TearDown() override { CrossPlatformInputManager::activeInput().Clear(); }
};

TEST_F(CrossPlatformInputManagerTest, ReadingAnUnknownAxisOrButtonMakesItAtRest) {
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Horizontal"));
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f);
    EXPECT_TRUE(CrossPlatformInputManager::AxisExists("Horizontal"));
    EXPECT_FALSE(CrossPlatformInputManager::GetButton("Fire1"));
    EXPECT_TRUE(CrossPlatformInputManager::ButtonExists("Fire1"));
}

TEST_F(CrossPlatformInputManagerTest, SetAxisWritesWhatGetAxisReadsRawOrNot) {
    CrossPlatformInputManager::SetAxis("Vertical", 0.62f);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Vertical"), 0.62f);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxisRaw("Vertical"), 0.62f);
}

TEST_F(CrossPlatformInputManagerTest, ANewAxisReplacesAnOlderOneOfTheSameName) {
    auto first = std::make_shared<VirtualAxis>("Mouse X");
    auto second = std::make_shared<VirtualAxis>("Mouse X");
    CrossPlatformInputManager::RegisterVirtualAxis(first);
    CrossPlatformInputManager::RegisterVirtualAxis(second);
    // Both objects are updated, but only the registered one feeds the readers: 0.3 goes to the
    // replaced axis and -0.7 is what GetAxis returns.
    first->Update(0.3f);
    second->Update(-0.7f);
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Mouse X"), -0.7f);
    EXPECT_EQ(CrossPlatformInputManager::VirtualAxisReference("Mouse X"), second.get());

    // Removing any axis unregisters its name, whichever axis holds it now.
    first->Remove();
    // This check must precede the read below, because GetAxis would make the missing axis again
    // and turn the answer to true.
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Mouse X"));
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Mouse X"), 0.0f);
}

TEST_F(CrossPlatformInputManagerTest, ASecondButtonOfTheSameNameIsRefusedWithAnError) {
    auto first = std::make_shared<VirtualButton>("Fire1");
    CrossPlatformInputManager::RegisterVirtualButton(first);
    // Unlike an axis, a button name belongs to the first object registered. The later one is
    // refused with a logged error instead of an exception, so a caller sees no failure.
    CrossPlatformInputManager::RegisterVirtualButton(std::make_shared<VirtualButton>("Fire1"));
    EXPECT_TRUE(Log::Contains("There is already a virtual button named Fire1 registered."));
    first->Pressed();
    EXPECT_TRUE(CrossPlatformInputManager::GetButton("Fire1")) << "the first button stays registered";
    first->Released();
    EXPECT_FALSE(CrossPlatformInputManager::GetButton("Fire1"));
}

TEST_F(CrossPlatformInputManagerTest, ButtonsRecordTheFramesOfPressAndRelease) {
    Engine engine;
    VirtualButton button("Fire1");
    // -5 is what both frames hold until the first press or release.
    EXPECT_EQ(button.lastPressedFrame(), -5);
    EXPECT_EQ(button.releasedFrame(), -5);
    engine.Step(0.02);
    engine.Step(0.02);
    button.Pressed();
    EXPECT_EQ(button.lastPressedFrame(), engine.frameCount());
    engine.Step(0.02);
    button.Pressed();  // already held: the first press counts
    // The press came one step earlier, so the recorded frame is the current count less one. A
    // second Pressed without a Released must not move it.
    EXPECT_EQ(button.lastPressedFrame(), engine.frameCount() - 1);
    button.Released();
    EXPECT_EQ(button.releasedFrame(), engine.frameCount());
}

TEST_F(CrossPlatformInputManagerTest, UnregisteringANullNameFailsNamingTheArgument) {
    try {
        CrossPlatformInputManager::UnRegisterVirtualAxis(static_cast<const char*>(nullptr));
        FAIL() << "expected an argument-null error";
    } catch (const ArgumentNullError& e) {
        EXPECT_EQ(e.parameter(), "name");
    }
    // An unknown name is accepted quietly; a null one throws.
    EXPECT_NO_THROW(CrossPlatformInputManager::UnRegisterVirtualAxis("Never registered"));
}

TEST_F(CrossPlatformInputManagerTest, VirtualMouseComponentsAreSetOneByOne) {
    CrossPlatformInputManager::SetVirtualMousePositionX(10);
    CrossPlatformInputManager::SetVirtualMousePositionY(-20);
    CrossPlatformInputManager::SetVirtualMousePositionZ(30);
    // Three different values, one of them negative, show that each setter leaves the other two
    // components alone.
    EXPECT_EQ(CrossPlatformInputManager::mousePosition(), Vector3(10, -20, 30));
}

}  // namespace
}  // namespace tv
