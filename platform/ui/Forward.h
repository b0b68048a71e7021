/*
 * Declares the ui classes by name only, so headers can hold pointers and references to them
 * without including their definitions. It also names the shared-pointer types used for views and
 * view controllers.
 */
#pragma once

#include <memory>

namespace ui {

// These are incomplete types: code that calls members, builds objects or needs sizes must include
// each class's own header.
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
class ViewController;
class NavigationController;
class NavigationItem;
class NavigationBar;
class BarButtonItem;
class PopoverController;
class PopoverPresentationController;
class ActionSheet;
class AlertView;
class AlertController;
class ScrollView;
class CollectionView;
class CollectionViewCell;
class CollectionViewLayout;
class FlowLayout;
class ReorderableFlowLayout;
class TableView;
class TableViewCell;
class Toolbar;
class TextField;

using ViewPtr = std::shared_ptr<View>;
using ViewControllerPtr = std::shared_ptr<ViewController>;

} // namespace ui
