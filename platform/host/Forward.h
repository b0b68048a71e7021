/*
 * Forward declarations of the host types, for headers that only name them.
 */
#pragma once

namespace host {

class FrameRequest;
class HeadlessHost;
class SDLEventTranslator;
class SDLHost;
class WheelGesture;
struct HostInput;
struct SDLHostOptions;

} // namespace host
