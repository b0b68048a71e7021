#pragma once

#include <memory>

namespace ui {

class View;
class GLView;
class Touch;
class Event;
class TouchDispatcher;
class GestureRecognizer;
class GestureRecognizerDelegate;
class TapGestureRecognizer;
class LongPressGestureRecognizer;
class PanGestureRecognizer;
class PinchGestureRecognizer;
class RotationGestureRecognizer;
class SwipeGestureRecognizer;
class Compositor;
class Control;
class Button;
class Label;
class ImageView;
class Slider;
class Switch;
class ActivityIndicator;
class Window;
class Application;
class ApplicationDelegate;
class Screen;
class TextInput;

using ViewPtr = std::shared_ptr<View>;

} // namespace ui
