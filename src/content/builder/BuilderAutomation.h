#pragma once
// Script commands and probes of the train builder and the rewarded adverts:
//
//   openBuilder N              open the builder panel on station N (stations in name order)
//   browse D                   browse the station's units by D (clamped)
//   addUnit SEL                the add buttons: 0 front, 1 front reversed, 2 back, 3 back reversed
//   removeUnit K               remove element K of the composed consist (front first)
//   placeTrain                 the place button
//   advert complete|skip|fail  end the advert on the screen: watch it to the end (waits for the
//                              countdown), press its skip button, or lose it unfinished
//
//   builder.points             points available (budget less the composed consist's value)
//   builder.units              units composed
//   builder.length             composed length, metres
//   builder.msg                the builder's last message ("" for none)
//   builder.open               1 while the builder panel is shown
//   ads.ready                  1 when an advert is loaded and may be offered
namespace rc::content {

void registerBuilderAutomation();

}  // namespace rc::content
