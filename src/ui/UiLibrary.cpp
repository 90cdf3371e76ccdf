// The window layer builds on the search core; its pieces live beside this file.
namespace ui {}
