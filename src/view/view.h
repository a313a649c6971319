// The view kit: a small declarative view layer, drawn by a Qt painter in the app
// and by recording fakes in tests. Plain C++20 with the standard library only:
// no toolkit header and none of the platform's; the platform's seams speak in its
// values (a window's content draws on a Canvas, in Size and Rect).
//
// INDEX
//   Building a tree ......... free functions below: stacks, Spacer, Text, SymbolImage,
//                             NamedImage, Spinner, shapes, Button, EmptyView
//   Modifiers ............... Node members (node.h): Font, Kerning, Foreground, Fill,
//                             Stroke, Padding, Frame, Background, Overlay, Shadow,
//                             Opacity, ZIndex, IgnoresSafeArea, ContentShapeRect,
//                             DefaultActionShortcut, OnChange, Tag
//   Values .................. Color, LinearGradient, RadialGradient, Fill (color.h);
//                             Font, Weight, Design (font.h); Alignment, HAlign, VAlign,
//                             Edges, EdgeInsets, UnitPoint, kInfinity (geometry.h);
//                             Animation (animation.h)
//   Layout .................. Layout(root, size, safe_area, measurer) -> LayoutResult,
//                             LayoutResult::FrameOf("tag") (layout.h); TextMeasurer
//                             (text_measurer.h)
//   Interaction ............. HitTest, DefaultActionButton (hit_test.h)
//   Accessibility ........... AccessibleElements(layout): shown buttons and texts with
//                             role, name, frame and id (accessibility.h)
//   Drawing ................. Canvas (canvas.h), Painter (painter.h)
//   Hosting and state ....... HostingView: Rebuild(), WithAnimation(animation, mutate)
//                             (ui/hosting_view.h: the kit shown in the platform's
//                             window, timed by its run loop)
//
// UNITS: points; 1 pt = 1 device-independent pixel, also for font sizes. y grows
// downwards. Colours are sRGB doubles 0...1.
//
// BUILDING (one line per function; defaults in brackets)
//   VStack(HAlign alignment, double spacing, {children})   top to bottom, aligned across
//   HStack(VAlign alignment, double spacing, {children})   left to right, aligned across
//   ZStack(Alignment alignment, {children})                 later children drawn above
//   Spacer(double min_length [0])                           flexible, never below min_length
//   Text(string)                                            13 pt regular, wraps, leading-
//                                                           aligned lines, never truncated
//   SymbolImage(name, double size, Weight [kRegular],       our own art, size in pt, in a box
//               Size em_box [1.2 x 1.2])                    of em_box ems (w x h)
//   NamedImage(ImageInfo, double corner_radius [0])         aspect-fit into the offered box,
//                                                           high quality, rounded clip
//   Spinner(Color tint)                                     small (16 x 16), turns while shown
//   RoundedRectangle(double radius)                         continuous corners, takes offered size
//   Capsule()                                               radius = half the shorter side
//   Rectangle()                                             takes the offered size
//   Button(Node label, function<void()> action)             plain style: the label is the look
//   EmptyView()                                             takes no space, draws nothing
//
// MODIFIERS (chain them: Text("Hi").Font(15, Weight::kSemibold).Foreground(Color::White()))
//   .Font(double size, Weight [kRegular], Design [kDefault])   texts and symbols
//   .Kerning(double points)                                     letter spacing, -0.3 tightens
//   .Foreground(Color)                                          texts, symbols, spinners inside
//   .Fill(Fill) / .Stroke(Color, double width [1])              shapes; stroke centred on outline
//   .Padding(Edges, double) / .Padding(double) / .Padding(EdgeInsets)   adds space outside
//   .Frame(optional width, optional height, Alignment [Center])         fixed size (nullopt:
//   content's) .Frame(FlexibleFrame{.min_width, .max_width, .min_height, .max_height, .alignment})
//                                        e.g. FlexibleFrame{.max_width = kInfinity} takes all width
//   .Background(Node, Alignment [Center]) / .Overlay(Node, Alignment [Center])
//                                        the decoration is offered this node's size
//   .Shadow(Color, double radius, double x [0], double y [0])   Gaussian blur of the silhouette
//   .Opacity(double)                                            multiplies alpha of all inside
//   .ZIndex(double z [0])                                        draw and hit order among siblings
//   .IgnoresSafeArea()                                           reaches under the title-bar strip
//   .ContentShapeRect()                                          button: whole frame takes clicks
//   .DefaultActionShortcut()                                     button: Return presses it
//   .OnChange(string value, handler(new_value))                  after a real change, not at first
//   .Tag(string name)                                            LayoutResult::FrameOf(name)
//
// VALUES
//   Color::Rgb(r, g, b, a [1]), Color::FromWhite(level, alpha [1]), White(), Black(), Clear(),
//   color.Opacity(f) multiplies alpha by f
//   LinearGradient{{colors spread evenly}, UnitPoint start [Top], UnitPoint end [Bottom]}
//   RadialGradient{{colors}, UnitPoint center, double start_radius, double end_radius}
//   Animation::EaseInOut(seconds), Animation::Default() (ease-in-out 0.35 s), Linear(seconds)
//
// STATE AND ANIMATION (see ui/hosting_view.h)
//   HostingView host([&] { return view.Body(); }, run_loop, measurer);
//   state changed -> host.Rebuild();  animated -> host.WithAnimation(Animation::EaseInOut(0.18),
//   [&] { language = Lang::kZh; });

#ifndef ZELVO_VIEW_VIEW_H_
#define ZELVO_VIEW_VIEW_H_

#include <functional>
#include <string>
#include <vector>

#include "view/animation.h"
#include "view/color.h"
#include "view/font.h"
#include "view/geometry.h"
#include "view/image_info.h"
#include "view/layout.h"
#include "view/node.h"

namespace zelvo::view {

Node VStack(HAlign alignment, double spacing, std::vector<Node> children);
Node HStack(VAlign alignment, double spacing, std::vector<Node> children);
Node ZStack(Alignment alignment, std::vector<Node> children);
Node Spacer(double min_length = 0);
Node Text(std::string text);
Node SymbolImage(std::string name, double size, Weight weight = Weight::kRegular,
                 Size em_box = {1.2, 1.2});
Node NamedImage(const ImageInfo& image, double corner_radius = 0);
Node Spinner(const Color& tint);
Node RoundedRectangle(double radius);
Node Capsule();
Node Rectangle();
Node Button(const Node& label, std::function<void()> action);
Node EmptyView();

}  // namespace zelvo::view

#endif  // ZELVO_VIEW_VIEW_H_
