/*
 * Implements picture buttons and the menu that turns touches into button callbacks. A press picks
 * one button and holds it in selected_ with its own reference; moves only change its pressed look,
 * and the release runs its callback if the finger is still over it. One hit test serves all three
 * steps, so a button that is disabled or hidden during the press no longer counts as hit.
 */
#include "Menu.h"

#include "EventDispatcher.h"
#include "SceneManager.h"
#include "Sprite.h"
#include "Texture.h"
#include "TextureCache.h"

namespace eng {

// --- ImageButton ---

ImageButton* ImageButton::create(const std::string& normal, const std::string& pressed, Callback callback) {
    return makeAutoreleased<ImageButton>(normal, pressed, std::move(callback));
}

ImageButton::~ImageButton() {
    if (normal_) normal_->release();
    if (pressedTexture_) pressedTexture_->release();
}

bool ImageButton::init(const std::string& normal, const std::string& pressed, Callback callback) {
    setAnchorPoint({0.5f, 0.5f});
    callback_ = std::move(callback);
    setNormalImage(normal);
    setPressedImage(pressed.empty() ? normal : pressed);
    return true;
}

// The new texture is retained before the old one is released, so setting the same picture again
// cannot free it in between.
static void swapTexture(Texture*& slot, const std::string& fileName) {
    Texture* t = TextureCache::instance().addImage(fileName);
    t->retain();
    if (slot) slot->release();
    slot = t;
}

void ImageButton::setNormalImage(const std::string& fileName) {
    swapTexture(normal_, fileName);
    updateContentSize();
}

void ImageButton::setPressedImage(const std::string& fileName) { swapTexture(pressedTexture_, fileName); }

// The size follows the normal picture alone; changing or showing the pressed one leaves it as it
// is.
void ImageButton::updateContentSize() { setContentSize(normal_ ? normal_->contentSize() : Size{}); }

std::string ImageButton::normalPictureName() const { return normal_ ? normal_->fileName() : ""; }
std::string ImageButton::pressedPictureName() const { return pressedTexture_ ? pressedTexture_->fileName() : ""; }

void ImageButton::activate() {
    if (callback_) callback_(this);
}

void ImageButton::draw(DrawContext& ctx, const Affine& world) {
    const Texture* t = pressed_ && pressedTexture_ ? pressedTexture_ : normal_;
    // The pressed picture is drawn over the button's own content rectangle.
    drawTextureQuad(ctx, world, t, t ? t->contentSize() : Size{}, getOpacity());
}

// --- Menu ---

Menu::~Menu() {
    // Gives back the reference taken in onTouchBegan if the menu goes while a button is held.
    if (selected_) selected_->release();
}

Menu* Menu::create(std::vector<ImageButton*> items) { return makeAutoreleased<Menu>(std::move(items)); }

bool Menu::init(std::vector<ImageButton*> items) {
    if (!Layer::init()) return false;
    for (ImageButton* item : items) addItem(item);
    TouchListener* listener = TouchListener::create();
    listener->swallowTouches = true;
    // These callbacks hold a bare pointer to the menu, so the listener must not outlive it;
    // registering it for this node ties its removal to the menu's.
    listener->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
    SceneManager::getInstance()->eventDispatcher().addListenerWithSceneGraphPriority(listener, this);
    return true;
}

void Menu::addItem(ImageButton* item) { addChild(item); }

ImageButton* Menu::itemForTouch(Touch* touch) const {
    const std::optional<Vec2> local = convertToNodeSpace(touch->getLocation());
    if (!local) return nullptr;
    // Later children are tried first, and children that are not buttons are skipped. Edges count
    // as hits: a box from x 50 with width 100 still takes a press at 150.
    const auto& children = getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<ImageButton*>(*it);
        if (!item || !item->isEnabled() || !item->isVisible()) continue;
        if (item->getScaleX() == 0 || item->getScaleY() == 0) continue;
        if (item->getBoundingBox().containsPoint(*local)) return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    // While one button is held a second finger is refused, and returning false leaves that press
    // to other listeners.
    if (selected_ || !isVisibleInTree()) return false;
    selected_ = itemForTouch(touch);
    if (!selected_) return false;
    selected_->retain();
    selected_->setPressed(true);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (!selected_) return;
    // Sliding onto another button does not select it; the held one just looks normal until the
    // finger returns.
    selected_->setPressed(itemForTouch(touch) == selected_);
}

void Menu::onTouchEnded(Touch* touch) {
    if (!selected_) return;
    ImageButton* item = selected_;
    // Cleared before the callback runs, so the reference now belongs to the local variable and is
    // released just once, even if the callback leads back into this menu.
    selected_ = nullptr;
    item->setPressed(false);
    // The callback may remove the item or the menu: both stay valid until the
    // frame's flush, and `item` is retained until after the call.
    if (itemForTouch(touch) == item) item->activate();
    item->release();
}

void Menu::onTouchCancelled(Touch*) {
    if (!selected_) return;
    selected_->setPressed(false);
    selected_->release();
    selected_ = nullptr;
}

}  // namespace eng
