// The touch play-through of every screen, shared by the browser tests and
// the measuring script.
// The steps of the play-through, in view points of the 768 by 1024 screen.
// `back` is the phone's Back gesture (a key release on the desktop).
export const TOUR = [
  {name: 'title', wait: 120, shot: 'title', screen: 'HelloWorld'},
  {name: 'Play', tap: [480, 558], wait: 70, shot: 'selection', screen: 'Selection'},
  {name: 'the first model', tap: [197, 485], wait: 70, screen: 'MakeUpLayer'},
  {name: 'the hairstyle category', tap: [250, 879], wait: 40},
  {name: 'the second hairstyle', tap: [715, 394], wait: 5},
  {name: 'the lens category', tap: [530, 864], wait: 5},
  {name: 'the fourth lens', tap: [715, 634], wait: 10, shot: 'makeup'},
  {name: 'an eraser drag over the eyes', drag: [[90, 784], [200, 620], [300, 480], [340, 440], [380, 436],
                                                 [420, 440], [460, 446], [420, 436], [380, 440]], wait: 10,
   shot: 'makeup-erased'},
  {name: 'on to the dress-up board', tap: [714, 44], wait: 60},
  {name: 'the dress category', tap: [60, 224], wait: 5},
  {name: 'a dress', tap: [715, 464], wait: 5},
  {name: 'the gloves category', tap: [60, 344], wait: 5},
  {name: 'the first gloves', tap: [715, 464], wait: 10, shot: 'dressup'},
  {name: 'on to the final board', tap: [714, 44], wait: 60},
  {name: 'the background button', tap: [60, 264], wait: 10, shot: 'final'},
  {name: 'the drop-down menu', tap: [60, 64], wait: 40, shot: 'menu'},
  {name: 'home asks', tap: [260, 64], wait: 5, shot: 'confirmation'},
  {name: 'No', tap: [290, 579], wait: 5},
  {name: 'the quit panel by Back', back: true, wait: 20, shot: 'quit'},
  {name: 'Not now', tap: [474, 547], wait: 30},
  {name: 'home again', tap: [260, 64], wait: 5},
  {name: 'Yes', tap: [477, 579], wait: 60, shot: 'home', screen: 'HelloWorld'},
  {name: 'the quit panel on the title screen', back: true, wait: 20},
  {name: 'Exit', tap: [294, 547], wait: 5, ends: true},
];
