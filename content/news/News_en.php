<html>
<body>
<div class="post">
<span class="heading">The winter pond is open</span>
<img src="http://kelponews.com/news/winter_pond_01.png" />
<p class="timestamp">12 December 2026</p>
<p class="bodyText">Snow falls on the pond until the new year.<br />Switch it off in Settings if your koi prefer clear water.</p>
</div>
<div class="post">
<span class="heading">Twelve new collector's patterns</span>
<img src="http://kelpopictures.com/news/patterns_12.png" />
<p class="timestamp">28 November 2026</p>
<p class="bodyText">Mate your koi to find the rare halves of the new patterns, and complete a row for a reward.</p>
</div>
<div class="post">
<span class="heading">Gift koi to your friends</span>
<img src="http://kelpomedia.com/news/gifting.png" />
<p class="timestamp">3 November 2026</p>
<p class="bodyText">Any koi of level four or more can now be sent to a friend's inbox from its details screen.</p>
</div>
</body>
</html>
