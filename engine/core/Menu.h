// Image buttons and the menus that hold them.
//
// An image button shows its normal picture, or its pressed picture while a
// finger holds it, and calls a member-function callback with itself as the
// sender. It has a tag and an enabled state; disabling it does not change
// its picture.
//
// A menu is a layer-sized node at its parent's origin with one touch
// listener, registered at its scene-graph priority, that swallows the
// presses it keeps. Rules:
//  - a press is tested against the menu's items, topmost first, each in the
//    item's parent space (the press converted into the menu's space, so a
//    menu on a board that stands off screen is not hit); an item is a
//    candidate only if it is enabled and it and all its ancestors are
//    visible; an item with a scale of 0 (or under a node with one) is never
//    hit;
//  - a press on a candidate is kept: the item is shown pressed; moves show
//    it pressed while the finger is over it and normal when not; when the
//    finger lifts over it its callback runs; lifting elsewhere runs nothing;
//  - a press the menu does not keep goes on to the listeners below.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Scene.h"

namespace eng {

class Texture;
class Touch;

class ImageButton : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    static ImageButton* create(const std::string& normal, const std::string& pressed, Callback callback);
    template <typename T>
    static ImageButton* create(const std::string& normal, const std::string& pressed, T* object,
                               void (T::*member)(Node*)) {
        return create(normal, pressed, [object, member](Node* sender) { (object->*member)(sender); });
    }
    ~ImageButton() override;
    bool init(const std::string& normal, const std::string& pressed, Callback callback);
    const char* kindName() const override { return "ImageButton"; }

    void setNormalImage(const std::string& fileName);
    void setPressedImage(const std::string& fileName);
    std::string normalPictureName() const;
    std::string pressedPictureName() const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isPressed() const { return pressed_; }
    void setPressed(bool pressed) { pressed_ = pressed; }
    // Runs the callback, as a lift over the button does.
    void activate();

    void draw(DrawContext& ctx, const Affine& world) override;

private:
    void updateContentSize();
    Texture* normal_ = nullptr;
    Texture* pressedTexture_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool pressed_ = false;
};

class Menu : public Layer {
public:
    static Menu* create(std::vector<ImageButton*> items);
    template <typename... B>
    static Menu* createWithItems(B*... items) {
        return create(std::vector<ImageButton*>{items...});
    }
    ~Menu() override;
    bool init(std::vector<ImageButton*> items);
    const char* kindName() const override { return "Menu"; }

    void addItem(ImageButton* item);

    // The item the touch is over, topmost first, or null.
    ImageButton* itemForTouch(Touch* touch) const;

private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    ImageButton* selected_ = nullptr;
};

}  // namespace eng
